#pragma once
// What a FILETIME counts: 100-nanosecond intervals from January 1, 1601, where POSIX times count
// seconds from January 1, 1970.

#include <cstdint>

namespace win32 {

inline constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
inline constexpr std::int64_t kIntervalsPerSecond = 10000000;

} // namespace win32
