#pragma once
// The engine's one process-wide pseudo-random generator: multiply-with-carry of order four. It
// starts from a fixed state, so a run draws the same sequence unless a caller seeds it.

#include <cstddef>
#include <cstdint>

namespace ts::libc {

// Holds the longest state text with its terminator.
constexpr std::size_t kRandStateBSize = 55;

std::uint32_t Rand();
// Rand * 2^-32 in single precision: in [0, 1], and exactly 1.0 for draws within 128 of 2^32, so a
// caller that scales it into n buckets must clamp the result to n - 1.
float RandUnit();
// The same draw, stored through out, for callers that fill a value in place.
void RandUnit(float* out);
// 2 * RandUnit - 1, in [-1, 1].
float RandSigned();
// In [min, max]; min itself when min == max, and INT32_MIN when min > max.
std::int32_t RandRange(std::int32_t min, std::int32_t max);
// The signed form over the same 32 bits, for unsigned bounds such as colours: bounds above
// 0x7FFFFFFF read as negative there, and min > max gives 0x80000000.
std::uint32_t RandRange(std::uint32_t min, std::uint32_t max);
// Reads up to five unsigned decimal numbers into x0..x4 (x0, x1, x2, x3 and the carry); the text
// ends where no number can be read, and the words it runs out before become their index; a
// negative number or one above 4294967295 reads as 4294967295. False, the state unchanged, for a
// null or empty text.
bool RandSeed(const char* text);
void RandSetState(std::uint32_t x0, std::uint32_t x1, std::uint32_t x2, std::uint32_t x3, std::uint32_t x4);
// Writes "x0 x1 x2 x3 x4" in decimal, which RandSeed reads back. False, with nothing written, for a
// null buffer or one shorter than the text.
bool RandGetState(char* buffer, std::size_t bsize);

} // namespace ts::libc
