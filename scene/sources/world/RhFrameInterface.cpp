#include "world/RhFrameInterface.h"

#include "world/RhFrameState.h"
#include "world/RhWorld.h"

namespace rh::frame {

FrameState& State() {
    static FrameState state;
    return state;
}

void SetClearColor(const std::uint32_t inRed, const std::uint32_t inGreen, const std::uint32_t inBlue) {
    State().clearColor = inRed << 24 | inGreen << 16 | inBlue << 8;
}

void SetWorld(RhWorld* const inWorld) {
    FrameState& state = State();
    if (inWorld == state.mWorld) {
        return;
    }
    if (inWorld != nullptr) {
        inWorld->AddRef();
    }
    ts::SafeRelease(&state.mWorld);
    state.mWorld = inWorld;
}

RhWorld* GetWorld() {
    return State().mWorld;
}

} // namespace rh::frame
