#pragma once
// The kit's time: a signed 32-bit count of milliseconds. The arithmetic wraps like the count
// itself, so differences stay right across the wrap of the engine clock after about 24.8 days.

#include "StringBase.h"

#include <cstdint>

class Time {
public:
    constexpr Time() = default;
    constexpr Time(const std::int32_t iMilliseconds) : mMilliseconds(iMilliseconds) {}

    constexpr std::int32_t getMilliseconds() const { return mMilliseconds; }
    float getSeconds() const { return static_cast<float>(mMilliseconds) / 1000.0f; }

    Time& operator+=(Time iDelta);
    Time& operator-=(Time iDelta);
    // Integer division, toward zero.
    constexpr Time operator/(const std::int32_t iDivisor) const { return Time(mMilliseconds / iDivisor); }

    constexpr bool operator==(const Time& iOther) const { return mMilliseconds == iOther.mMilliseconds; }
    constexpr bool operator>(const Time& iOther) const { return mMilliseconds > iOther.mMilliseconds; }
    constexpr bool operator>=(const Time& iOther) const { return mMilliseconds >= iOther.mMilliseconds; }
    constexpr bool operator<(const Time& iOther) const { return mMilliseconds < iOther.mMilliseconds; }

    // The engine clock in milliseconds: whole seconds times 1000 plus the fraction's milliseconds.
    static Time now();

private:
    std::int32_t mMilliseconds = 0;
};

Time operator-(Time iLeft, Time iRight);
Time operator*(std::int32_t iFactor, Time iTime);
Time operator*(Time iTime, std::int32_t iFactor);

// Time::now as an unsigned 64-bit count, which does not wrap.
std::uint64_t TimeNow64();

// "%02i:%02i:%02i" of hours (not limited to two digits), minutes and seconds of the whole seconds.
int FormatDuration(Time iDuration, char* oBuffer, int iCount);
void FormatDuration(Time iDuration, StringBase<char>& oText);
