#pragma once
// Base of every behaviour that runs as numbered states. The derived class's handler is told for a
// state whether it is entered, updated or left; the base chains the transitions it requests.

#include <cstdint>

namespace Korrin {

enum StateMachineEvent : std::uint32_t {
    SME_UPDATE = 0,
    SME_ENTER = 1,
    SME_EXIT = 2,
};

class KR_StateMachine {
public:
    // State 0 with nothing pending, so an Update before Initialize runs a known state.
    KR_StateMachine() = default;
    KR_StateMachine(const KR_StateMachine&) = default;
    KR_StateMachine& operator=(const KR_StateMachine&) = default;
    virtual ~KR_StateMachine() = default;

    // Back to state 0 with nothing pending, then enters state 0.
    void Initialize();
    // Runs the current state's update; called once per frame by the owner.
    void Update();
    // Only requests the state: it is entered by the next Update or Initialize.
    void SetState(std::uint32_t state);
    std::uint32_t GetState() const { return mState; }
    // Whether a requested state waits to be entered.
    bool IsPending() const { return mPending; }

protected:
    // The result is not used.
    virtual bool StateHandler(StateMachineEvent event, std::uint32_t state) = 0;

private:
    // At most this many transitions are chained by one Process; a further request waits for the
    // next one.
    static constexpr int kTransitionBudget = 10;

    void Process(StateMachineEvent event);

    bool mPending = false;
    std::uint32_t mState = 0;
    std::uint32_t mNext = 0;
};

} // namespace Korrin
