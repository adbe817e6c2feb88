#include "core/TsLibC_Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

using namespace ts::libc;

namespace {

std::string StateText() {
    char text[kRandStateBSize];
    EXPECT_TRUE(RandGetState(text, sizeof(text)));
    return text;
}

} // namespace

TEST(RandomTest, FirstDrawFromTheInitialState) {
    EXPECT_EQ(StateText(), "4002576854 3733863077 3750272681 3762340723 1728061494");
    EXPECT_EQ(Rand(), 3386866705u);
    EXPECT_EQ(StateText(), "3386866705 4002576854 3733863077 3750272681 1849316061") << "words shift, new carry";
}

TEST(RandomTest, SeedFromText) {
    EXPECT_TRUE(RandSeed("7"));
    EXPECT_EQ(StateText(), "7 1 2 3 4");
    EXPECT_TRUE(RandSeed("1 2 3 4 5"));
    EXPECT_EQ(StateText(), "1 2 3 4 5");
    EXPECT_TRUE(RandSeed("  10   20"));
    EXPECT_EQ(StateText(), "10 20 2 3 4");
    EXPECT_TRUE(RandSeed("99999999999 -1 4294967295"));
    EXPECT_EQ(StateText(), "4294967295 4294967295 4294967295 3 4");

    EXPECT_FALSE(RandSeed(""));
    EXPECT_FALSE(RandSeed(nullptr));
    EXPECT_EQ(StateText(), "4294967295 4294967295 4294967295 3 4") << "a refused seed leaves the state";
}

// Where no number can be read, the text counts as ended and the words left take their index: a
// text without numbers cannot seed the all-zero state, from which every draw is 0.
TEST(RandomTest, TextWithoutANumberWhereOneIsExpectedEndsTheSeed) {
    const struct {
        const char* text;
        const char* state;
    } cases[] = {
        {"abc", "0 1 2 3 4"},  {" ", "0 1 2 3 4"},         {"-", "0 1 2 3 4"},         {"7 ", "7 1 2 3 4"},
        {"7abc", "7 1 2 3 4"}, {"1 2 x 4 5", "1 2 2 3 4"}, {"0 0 0 0 0", "0 0 0 0 0"}, {"1 2 3 4 5 6", "1 2 3 4 5"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(RandSeed(c.text)) << c.text;
        EXPECT_EQ(StateText(), c.state) << c.text;
    }
    RandSeed("abc");
    EXPECT_NE(Rand(), 0u);
}

TEST(RandomTest, StateTextRoundTrips) {
    for (int i = 0; i < 3; ++i) {
        Rand();
    }
    const std::string saved = StateText();
    const std::uint32_t next[3] = {Rand(), Rand(), Rand()};
    ASSERT_TRUE(RandSeed(saved.c_str()));
    EXPECT_EQ(StateText(), saved);
    for (const std::uint32_t expected : next) {
        EXPECT_EQ(Rand(), expected);
    }
}

TEST(RandomTest, GetStateNeedsRoomForTheWholeText) {
    RandSetState(4294967295u, 4294967295u, 4294967295u, 4294967295u, 4294967295u);
    char text[kRandStateBSize] = "untouched";
    EXPECT_FALSE(RandGetState(nullptr, sizeof(text)));
    EXPECT_FALSE(RandGetState(text, kRandStateBSize - 1));
    EXPECT_STREQ(text, "untouched");
    EXPECT_TRUE(RandGetState(text, kRandStateBSize));
    EXPECT_STREQ(text, "4294967295 4294967295 4294967295 4294967295 4294967295");
}

TEST(RandomTest, RangeBounds) {
    EXPECT_EQ(RandRange(5, 5), 5);
    EXPECT_EQ(RandRange(6, 5), std::numeric_limits<std::int32_t>::min());
    bool seen[2] = {};
    for (int i = 0; i < 200; ++i) {
        const std::int32_t r = RandRange(0, 1);
        ASSERT_TRUE(r == 0 || r == 1) << r;
        seen[r] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

TEST(RandomTest, TopDrawGivesOneAndTheRangeStillEndsAtMax) {
    // With x0..x3 = 0 the next draw is the carry itself.
    RandSetState(0, 0, 0, 0, 0xFFFFFFFFu);
    EXPECT_EQ(RandUnit(), 1.0f);
    RandSetState(0, 0, 0, 0, 0xFFFFFFFFu);
    EXPECT_EQ(RandSigned(), 1.0f);
    RandSetState(0, 0, 0, 0, 0xFFFFFFFFu);
    EXPECT_EQ(RandRange(-3, 7), 7);
    RandSetState(0, 0, 0, 0, 0);
    EXPECT_EQ(RandRange(-3, 7), -3);
    RandSetState(0, 0, 0, 0, 0);
    EXPECT_EQ(RandSigned(), -1.0f);

    constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();
    RandSetState(0, 0, 0, 0, 0xFFFFFFFFu);
    EXPECT_EQ(RandRange(kLowest, kHighest), kHighest);
    RandSetState(0, 0, 0, 0, 0);
    EXPECT_EQ(RandRange(kLowest, kHighest), kLowest);
}

// Each second form draws once, as its first form would from the same state.
TEST(RandomTest, SecondFormsDrawAsTheFirst) {
    const std::uint32_t draws[] = {0u, 0x40000000u, 0x9E3779B9u, 0xFFFFFF80u, 0xFFFFFFFFu};
    for (const std::uint32_t draw : draws) {
        SCOPED_TRACE(draw);
        // With x0..x3 = 0 the next draw is the carry itself.
        RandSetState(0, 0, 0, 0, draw);
        const float unit = RandUnit();
        const std::uint32_t after = Rand();
        RandSetState(0, 0, 0, 0, draw);
        float stored = -1.0f;
        RandUnit(&stored);
        EXPECT_EQ(stored, unit);
        EXPECT_EQ(Rand(), after) << "one draw";

        RandSetState(0, 0, 0, 0, draw);
        const std::int32_t ranged = RandRange(3, 0xFFFFFF);
        RandSetState(0, 0, 0, 0, draw);
        EXPECT_EQ(RandRange(3u, 0xFFFFFFu), std::uint32_t(ranged));
        EXPECT_EQ(Rand(), after) << "one draw";
    }
    EXPECT_EQ(RandRange(7u, 7u), 7u);
    EXPECT_EQ(RandRange(8u, 7u), 0x80000000u);
    EXPECT_EQ(RandRange(0u, 0xFFFFFFFFu), 0x80000000u) << "a top bound read as -1";
}
