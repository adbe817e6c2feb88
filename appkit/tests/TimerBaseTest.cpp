#include "utils/TimerBase.h"

#include "FakeClock.h"
#include "io/StreamMemoryR.h"
#include "io/StreamMemoryW.h"
#include "testing/ReportCapture.h"
#include "utils/ErrorCode.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

template <typename T> std::int64_t Milliseconds(const T& iTime);

template <> std::int64_t Milliseconds<Time>(const Time& iTime) {
    return iTime.getMilliseconds();
}

template <> std::int64_t Milliseconds<std::uint64_t>(const std::uint64_t& iTime) {
    return static_cast<std::int64_t>(iTime);
}

template <typename T> class TimerBaseTest : public testing::Test {
protected:
    std::int64_t Elapsed(TimerBase<T>& ioTimer) { return Milliseconds(ioTimer.getTime()); }

    FakeClock mClock;
};

using TimeKinds = testing::Types<Time, std::uint64_t>;
TYPED_TEST_SUITE(TimerBaseTest, TimeKinds);

} // namespace

TYPED_TEST(TimerBaseTest, RunsFromConstruction) {
    this->mClock.AtMilliseconds(1000);
    TimerBase<TypeParam> timer;
    this->mClock.AtMilliseconds(2500);
    EXPECT_EQ(this->Elapsed(timer), 1500);
    this->mClock.AtMilliseconds(2750);
    EXPECT_EQ(this->Elapsed(timer), 1750);
}

TYPED_TEST(TimerBaseTest, PausedTimerStaysConstant) {
    TimerBase<TypeParam> timer;
    this->mClock.AtMilliseconds(500);
    timer.pause();
    this->mClock.AtMilliseconds(900);
    EXPECT_EQ(this->Elapsed(timer), 500);
    this->mClock.AtMilliseconds(4000);
    EXPECT_EQ(this->Elapsed(timer), 500);
    timer.pause();
    this->mClock.AtMilliseconds(5000);
    EXPECT_EQ(this->Elapsed(timer), 500) << "pausing twice changes nothing";
}

TYPED_TEST(TimerBaseTest, ResumeCountsFromThen) {
    TimerBase<TypeParam> timer;
    this->mClock.AtMilliseconds(250);
    timer.pause();
    this->mClock.AtMilliseconds(1000);
    timer.resume();
    this->mClock.AtMilliseconds(1500);
    timer.resume();
    EXPECT_EQ(this->Elapsed(timer), 750) << "resuming a running timer changes nothing";
}

TYPED_TEST(TimerBaseTest, RestartAndSetTime) {
    TimerBase<TypeParam> timer;
    this->mClock.AtMilliseconds(1000);
    timer.restart();
    EXPECT_EQ(this->Elapsed(timer), 0);
    timer.setTime(TypeParam(100));
    this->mClock.AtMilliseconds(1250);
    EXPECT_EQ(this->Elapsed(timer), 350) << "running stays running";
    timer.pause();
    timer.setTime(TypeParam(40));
    this->mClock.AtMilliseconds(2000);
    EXPECT_EQ(this->Elapsed(timer), 40) << "paused stays paused";
    timer.restart();
    this->mClock.AtMilliseconds(2125);
    EXPECT_EQ(this->Elapsed(timer), 125) << "restart runs again";
}

TYPED_TEST(TimerBaseTest, KeepsCountingAcrossTheThirtyTwoBitWrap) {
    this->mClock.AtMilliseconds(2147483000);
    TimerBase<TypeParam> timer;
    this->mClock.AtMilliseconds(2147484000);
    EXPECT_EQ(this->Elapsed(timer), 1000);
}

TYPED_TEST(TimerBaseTest, SerializedTimersComeBackWithTheirTimeAndState) {
    constexpr std::uint32_t kStoredSize = std::is_same_v<TypeParam, Time> ? 4 : 8;
    this->mClock.AtMilliseconds(0);
    TimerBase<TypeParam> running;
    TimerBase<TypeParam> paused;
    this->mClock.AtMilliseconds(1200);
    paused.pause();
    StreamMemoryW out(64, 0, 0);
    ASSERT_EQ(running.serialize(out), ERROR_OK);
    ASSERT_EQ(paused.serialize(out), ERROR_OK);
    EXPECT_EQ(out.getOffset(), 2 * kStoredSize);
    EXPECT_EQ(out.getData()[0], 1200 % 256);
    EXPECT_EQ(out.getData()[1], 1200 / 256);

    this->mClock.AtMilliseconds(50000);
    TimerBase<TypeParam> readRunning;
    TimerBase<TypeParam> readPaused;
    readPaused.pause();
    StreamMemoryR in(out.getData(), out.getOffset(), 0, false);
    ASSERT_EQ(readRunning.serialize(in), ERROR_OK);
    ASSERT_EQ(readPaused.serialize(in), ERROR_OK);
    this->mClock.AtMilliseconds(50300);
    EXPECT_EQ(this->Elapsed(readRunning), 1500) << "time while the program did not run is not counted";
    EXPECT_EQ(this->Elapsed(readPaused), 1200);

    tstest::ReportCapture capture;
    StreamMemoryR cut(out.getData(), kStoredSize - 1, 0, false);
    EXPECT_EQ(readPaused.serialize(cut), ERROR_INVALID);
    EXPECT_EQ(this->Elapsed(readPaused), 1200) << "a failed read leaves the timer";
    EXPECT_NE(capture.Output().find(std::is_same_v<TypeParam, Time>
                                        ? "in function TimerBase<class Time>::serialize"
                                        : "in function TimerBase<unsigned __int64>::serialize"),
              std::string::npos);
}
