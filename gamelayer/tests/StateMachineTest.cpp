#include "KR_StateMachine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Korrin;

namespace {

// Records every handler call as "event:state" (U, N for enter, X) and runs the action on enter.
class RecordingMachine : public KR_StateMachine {
public:
    std::vector<std::string> mCalls;
    std::function<void(std::uint32_t)> mOnEnter;

protected:
    bool StateHandler(const StateMachineEvent event, const std::uint32_t state) override {
        const char* const names[] = {"U", "N", "X"};
        mCalls.push_back(std::string(names[event]) + ":" + std::to_string(state));
        if (event == SME_ENTER && mOnEnter) {
            mOnEnter(state);
        }
        return true;
    }
};

using Calls = std::vector<std::string>;

} // namespace

TEST(StateMachineTest, StartsInStateZeroWithNothingPending) {
    RecordingMachine machine;
    EXPECT_EQ(machine.GetState(), 0u);
    machine.Update();
    EXPECT_EQ(machine.mCalls, (Calls{"U:0"}));
}

TEST(StateMachineTest, InitializeEntersStateZeroAndChainsWhatItsEnterRequests) {
    RecordingMachine machine;
    machine.SetState(4);
    machine.Initialize();
    EXPECT_EQ(machine.mCalls, (Calls{"N:0"}));
    EXPECT_EQ(machine.GetState(), 0u);

    RecordingMachine chained;
    chained.mOnEnter = [&](const std::uint32_t state) {
        if (state == 0) {
            chained.SetState(5);
        }
    };
    chained.Initialize();
    EXPECT_EQ(chained.mCalls, (Calls{"N:0", "X:0", "N:5"}));
    EXPECT_EQ(chained.GetState(), 5u);
}

TEST(StateMachineTest, SetStateWaitsForTheNextUpdate) {
    RecordingMachine machine;
    machine.Initialize();
    machine.mCalls.clear();
    EXPECT_FALSE(machine.IsPending());
    machine.SetState(3);
    EXPECT_EQ(machine.GetState(), 0u);
    EXPECT_TRUE(machine.IsPending());
    EXPECT_TRUE(machine.mCalls.empty());
    machine.Update();
    EXPECT_EQ(machine.mCalls, (Calls{"U:0", "X:0", "N:3"}));
    EXPECT_EQ(machine.GetState(), 3u);
    EXPECT_FALSE(machine.IsPending());

    // A transition to the current state leaves it and enters it again.
    machine.mCalls.clear();
    machine.SetState(3);
    machine.Update();
    EXPECT_EQ(machine.mCalls, (Calls{"U:3", "X:3", "N:3"}));
}

TEST(StateMachineTest, OneProcessChainsAtMostTenTransitions) {
    RecordingMachine machine;
    machine.mOnEnter = [&](const std::uint32_t state) { machine.SetState(state + 1); };
    machine.SetState(1);
    machine.Update();
    Calls expected = {"U:0"};
    for (std::uint32_t state = 0; state < 10; ++state) {
        expected.push_back("X:" + std::to_string(state));
        expected.push_back("N:" + std::to_string(state + 1));
    }
    EXPECT_EQ(machine.mCalls, expected);
    EXPECT_EQ(machine.GetState(), 10u);

    // The eleventh request is carried out after the next call's own event.
    machine.mCalls.clear();
    machine.Update();
    ASSERT_EQ(machine.mCalls.size(), 21u);
    EXPECT_EQ(machine.mCalls[0], "U:10");
    EXPECT_EQ(machine.mCalls[1], "X:10");
    EXPECT_EQ(machine.mCalls[2], "N:11");
    EXPECT_EQ(machine.GetState(), 20u);
}

TEST(StateMachineTest, CopiesCarryThePendingRequest) {
    RecordingMachine machine;
    machine.SetState(6);
    RecordingMachine copy;
    static_cast<KR_StateMachine&>(copy) = machine;
    copy.Update();
    EXPECT_EQ(copy.mCalls, (Calls{"U:0", "X:0", "N:6"}));
}
