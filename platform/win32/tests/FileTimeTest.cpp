#include "win32/FileTime.h"
#include "win32/Error.h"

#include "testing/FixedTimeZone.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

FILETIME FileTimeOf(const std::uint64_t intervals) {
    return {static_cast<DWORD>(intervals), static_cast<DWORD>(intervals >> 32)};
}

std::uint64_t IntervalsOf(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

constexpr std::uint64_t kIntervalsPerHour = 3600ull * 10000000ull;

} // namespace

TEST(FileTimeTest, CalendarDateOfAFileTime) {
    struct Case {
        std::uint64_t intervals;
        SYSTEMTIME date; // year, month, day of the week, day, hour, minute, second, millisecond
    };
    const Case cases[] = {
        {0, {1601, 1, 1, 1, 0, 0, 0, 0}},
        {0x19db1ded53e8000, {1970, 1, 4, 1, 0, 0, 0, 0}},
        {0x1bf53eb256d18f0, {1999, 12, 5, 31, 23, 59, 59, 999}},
        {0x1da6b67e756f450, {2024, 2, 4, 29, 23, 34, 56, 789}},
        {0x7FFFFFFFFFFFFFFF, {30828, 9, 4, 14, 2, 48, 5, 477}},
    };
    for (const Case& c : cases) {
        const FILETIME time = FileTimeOf(c.intervals);
        SYSTEMTIME date{};
        ASSERT_TRUE(FileTimeToSystemTime(&time, &date)) << c.intervals;
        const auto fields = [](const SYSTEMTIME& d) {
            return std::vector<WORD>{d.wYear, d.wMonth,  d.wDayOfWeek, d.wDay,
                                     d.wHour, d.wMinute, d.wSecond,    d.wMilliseconds};
        };
        EXPECT_EQ(fields(date), fields(c.date)) << c.intervals;
    }

    const FILETIME tooLate = FileTimeOf(0x8000000000000000);
    SYSTEMTIME date{};
    EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &date));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(FileTimeTest, LocalFileTimeIsShiftedByTheZonesOffset) {
    const std::uint64_t noon = 0x1da6b67e756f450 - 11 * kIntervalsPerHour;
    const FILETIME utc = FileTimeOf(noon);
    for (const int hoursEast : {0, 2, -5}) {
        const tstest::FixedTimeZone zone(hoursEast);
        FILETIME local{};
        ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
        EXPECT_EQ(static_cast<std::int64_t>(IntervalsOf(local) - noon), hoursEast * std::int64_t{kIntervalsPerHour})
            << hoursEast;
    }
    EXPECT_FALSE(FileTimeToLocalFileTime(&utc, nullptr));

    struct Edge {
        int hoursEast;
        std::uint64_t intervals;
    };
    for (const Edge& edge : {Edge{2, 0x7FFFFFFFFFFFFFFF}, Edge{2, 0xFFFFFFFFFFFFFFFF}, Edge{-2, 0}}) {
        const tstest::FixedTimeZone zone(edge.hoursEast);
        const FILETIME time = FileTimeOf(edge.intervals);
        FILETIME local{};
        EXPECT_FALSE(FileTimeToLocalFileTime(&time, &local)) << edge.intervals << " shifted out of the range";
    }
}
