#include "win32/FileTime.h"

#include "FileTimeUnits.h"
#include "win32/Error.h"

#include <ctime>

namespace {

constexpr std::uint64_t kLargestFileTime = 0x7FFFFFFFFFFFFFFF;
constexpr std::int64_t kIntervalsPerMillisecond = 10000;

std::uint64_t IntervalsOf(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

BOOL Refuse() {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

} // namespace

BOOL FileTimeToLocalFileTime(const FILETIME* const fileTime, FILETIME* const localFileTime) {
    if (fileTime == nullptr || localFileTime == nullptr) {
        return Refuse();
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) {
        return Refuse();
    }
    std::int64_t shifted = 0;
    if (IntervalsOf(*fileTime) > kLargestFileTime ||
        __builtin_add_overflow(static_cast<std::int64_t>(IntervalsOf(*fileTime)),
                               local.tm_gmtoff * win32::kIntervalsPerSecond, &shifted) ||
        shifted < 0) {
        return Refuse();
    }
    *localFileTime = {static_cast<DWORD>(shifted), static_cast<DWORD>(static_cast<std::uint64_t>(shifted) >> 32)};
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* const fileTime, SYSTEMTIME* const systemTime) {
    if (fileTime == nullptr || systemTime == nullptr || IntervalsOf(*fileTime) > kLargestFileTime) {
        return Refuse();
    }
    const auto intervals = static_cast<std::int64_t>(IntervalsOf(*fileTime));
    const std::time_t seconds = intervals / win32::kIntervalsPerSecond - win32::kSecondsFrom1601To1970;
    std::tm date{};
    if (gmtime_r(&seconds, &date) == nullptr) {
        return Refuse();
    }
    *systemTime = {static_cast<WORD>(date.tm_year + 1900),
                   static_cast<WORD>(date.tm_mon + 1),
                   static_cast<WORD>(date.tm_wday),
                   static_cast<WORD>(date.tm_mday),
                   static_cast<WORD>(date.tm_hour),
                   static_cast<WORD>(date.tm_min),
                   static_cast<WORD>(date.tm_sec),
                   static_cast<WORD>(intervals % win32::kIntervalsPerSecond / kIntervalsPerMillisecond)};
    return TRUE;
}
