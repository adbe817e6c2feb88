#pragma once
// File times and the calendar dates they stand for.

#include "Types.h"

// 100-nanosecond intervals since January 1, 1601 (UTC).
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;     // 1 to 12
    WORD wDayOfWeek; // 0 is Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

// Shifts a UTC file time by the time zone's offset from UTC as it is now, daylight saving
// included, whatever the date the time names. Fails (ERROR_INVALID_PARAMETER) when either time
// would have its top bit set or fall before 1601.
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime);
// Fails (ERROR_INVALID_PARAMETER) for a time with its top bit set.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);
