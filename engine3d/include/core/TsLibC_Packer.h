#pragma once
// Packed blocks: an 8-byte header (the bytes "DKAP", then the unpacked size, little endian)
// followed by an LZO1X stream. A block counts as packed only when it is longer than the header,
// starts with the magic and holds more than its own size, so packing must save space.

#include <cstdint>

namespace ts::libc {

inline constexpr std::uint32_t kPackedMagic = 0x50414B44;
inline constexpr std::uint32_t kPackedHeaderBSize = 8;
// An LZO1X stream byte unpacks to at most 255 bytes (a long match's length byte), so no honest
// block holds more than this many times its stream size.
inline constexpr std::uint32_t kMaxUnpackRatio = 256;

// Starts the compression library; false when it cannot run on this platform.
bool InitPacker();

// dst needs room for srcSize - 1 bytes and is left untouched when packing would not save space.
bool Pack(const void* src, std::uint32_t srcSize, void* dst, std::uint32_t* dstSize);
// dst needs room for the stored unpacked size. A corrupt or truncated block, or one whose stored
// size is past MaxUnpackedBSize, fails with its reason on the debug console and asks nobody;
// bytes after the end of the stream are warned once and ignored.
bool Unpack(const void* src, std::uint32_t srcSize, void* dst);
// The most a block of srcSize bytes can honestly unpack to.
std::uint64_t MaxUnpackedBSize(std::uint32_t srcSize);
// unpackedSize is left untouched when src is not a packed block.
bool IsPacked(const void* src, std::uint32_t srcSize, std::uint32_t* unpackedSize);
bool CheckPacked(const void* src, std::uint32_t srcSize);

} // namespace ts::libc
