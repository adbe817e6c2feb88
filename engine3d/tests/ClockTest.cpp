#include "core/TsCore_Clock.h"

#include "win32/Process.h"
#include "win32/TestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class ClockTest : public testing::Test {
protected:
    void SetUp() override {
        tscore_Clock_Reset();
        win32::SetPerformanceCounterSource([](void* context) { return *static_cast<LONGLONG*>(context); }, &mCounter);
    }
    void TearDown() override { win32::SetPerformanceCounterSource(nullptr, nullptr); }

    void At(const double seconds) { mCounter = mOrigin + static_cast<LONGLONG>(seconds * 1e9); }

    LONGLONG mOrigin = 5'000'000'000;
    LONGLONG mCounter = mOrigin;
};

} // namespace

TEST_F(ClockTest, FirstReadingIsTheOrigin) {
    EXPECT_EQ(ts::clock::GetSeconds(), 0.0f);
    At(1.5);
    EXPECT_FLOAT_EQ(ts::clock::GetSeconds(), 1.5f);
}

TEST_F(ClockTest, TimeSplitsIntoWholeAndFraction) {
    ASSERT_TRUE(tscore_Clock_Init());
    struct Case {
        double at;
        int whole;
        float fraction;
    };
    const Case cases[] = {{2.75, 2, 0.75f}, {0.4, 0, 0.4f}, {0.0, 0, 0.0f}, {86400.25, 86400, 0.25f}};
    for (const Case& c : cases) {
        At(c.at);
        ts::clock::Time time{};
        EXPECT_EQ(ts::clock::GetTime(&time), c.whole);
        EXPECT_EQ(time.whole, static_cast<float>(c.whole));
        EXPECT_NEAR(time.fraction, c.fraction, 1e-6);
    }
}

TEST_F(ClockTest, NullTimeReadsNothing) {
    EXPECT_EQ(ts::clock::GetTime(nullptr), 0);
    At(10.0);
    EXPECT_EQ(ts::clock::GetSeconds(), 0.0f) << "the origin is the first real reading";
}

TEST_F(ClockTest, LongRunsKeepSubMillisecondResolution) {
    ts::clock::GetSeconds();
    const double day = 86400.0;
    At(day + 0.0001);
    ts::clock::Time first{};
    EXPECT_EQ(ts::clock::GetTime(&first), 86400);
    At(day + 1.6251);
    ts::clock::Time second{};
    ts::clock::GetTime(&second);
    EXPECT_NEAR(first.fraction, 0.0001f, 1e-6);
    EXPECT_LT(second.fraction, 1.0f);
    EXPECT_NEAR((second.whole - first.whole) + (second.fraction - first.fraction), 1.625f, 1e-6);
}

// Each test runs in its own process, so pinning here holds no other test.
TEST_F(ClockTest, PinsTheProcessOnlyWhenAsked) {
    const auto Mask = [] {
        DWORD_PTR mask = 0;
        DWORD_PTR system = 0;
        EXPECT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &mask, &system));
        return mask;
    };
    // Read before any init, so an init that always pinned could not set what it is compared with.
    const DWORD_PTR before = Mask();
    if (before == DWORD_PTR{1}) {
        GTEST_SKIP() << "the process runs on processor 0 alone: a pin would change nothing";
    }
    const auto MaskAfterInit = [&Mask](const char* const value) {
        if (value != nullptr) {
            setenv("TS_PIN_PROCESS", value, 1);
        } else {
            unsetenv("TS_PIN_PROCESS");
        }
        EXPECT_TRUE(tscore_Clock_Init());
        return Mask();
    };
    EXPECT_EQ(MaskAfterInit(nullptr), before) << "unset";
    for (const char* const value : {"", "0"}) {
        EXPECT_EQ(MaskAfterInit(value), before) << '"' << value << '"';
    }
    EXPECT_EQ(MaskAfterInit("1"), DWORD_PTR{1});
    unsetenv("TS_PIN_PROCESS");
}
