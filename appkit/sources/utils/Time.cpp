#include "Time.h"

#include "Format.h"
#include "core/TsCore_Clock.h"

namespace {

constexpr int kDurationSize = 256;

std::int32_t Wrapped(const std::uint32_t iValue) {
    return static_cast<std::int32_t>(iValue);
}
std::uint32_t Unsigned(const std::int32_t iValue) {
    return static_cast<std::uint32_t>(iValue);
}

std::uint64_t ClockMilliseconds() {
    ts::clock::Time clock{};
    ts::clock::GetTime(&clock);
    return static_cast<std::uint64_t>(clock.whole) * 1000 + static_cast<std::uint64_t>(clock.fraction * 1000.0f);
}

} // namespace

Time& Time::operator+=(const Time iDelta) {
    mMilliseconds = Wrapped(Unsigned(mMilliseconds) + Unsigned(iDelta.mMilliseconds));
    return *this;
}

Time& Time::operator-=(const Time iDelta) {
    mMilliseconds = Wrapped(Unsigned(mMilliseconds) - Unsigned(iDelta.mMilliseconds));
    return *this;
}

Time Time::now() {
    return Time(Wrapped(static_cast<std::uint32_t>(ClockMilliseconds())));
}

Time operator-(Time iLeft, const Time iRight) {
    return iLeft -= iRight;
}

Time operator*(const std::int32_t iFactor, const Time iTime) {
    return Time(Wrapped(Unsigned(iFactor) * Unsigned(iTime.getMilliseconds())));
}

Time operator*(const Time iTime, const std::int32_t iFactor) {
    return iFactor * iTime;
}

std::uint64_t TimeNow64() {
    return ClockMilliseconds();
}

int FormatDuration(const Time iDuration, char* const oBuffer, const int iCount) {
    const int seconds = iDuration.getMilliseconds() / 1000;
    return Asnprintf(oBuffer, iCount, "%02i:%02i:%02i", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

void FormatDuration(const Time iDuration, StringBase<char>& oText) {
    char text[kDurationSize];
    FormatDuration(iDuration, text, kDurationSize);
    oText = text;
}
