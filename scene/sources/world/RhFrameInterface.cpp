/*
 * Keeps one shared FrameState holding the current world, the frame-clear object and the clear
 * colour, which these calls fill and the render reads; Init makes the clear object, and Shutdown
 * gives both references back.
 */
#include "RhFrameInterface.h"

#include "RhFrameState.h"
#include "RhWorld.h"
#include "core/RhCore.h"

#include "objects/TsFrameClear.h"
#include "core/TsCore_Assert.h"

namespace rh::frame {

FrameState& State() {
    static FrameState state;
    return state;
}

bool Init() {
    if (!rh::core::Init(false)) {
        return false;
    }
    FrameState& state = State();
    TS_ASSERT(state.mWorld == nullptr);
    TS_ASSERT(state.mFrameClear == nullptr);
    state.mFrameClear = TsFrameClearBase::Create();
    return TS_CHECK(state.mFrameClear != nullptr);
}

void Shutdown() {
    SetWorld(nullptr);
    ts::SafeRelease(&State().mFrameClear);
}

bool Update() {
    return rh::core::Update();
}

void SetClearColor(const std::uint32_t inRed, const std::uint32_t inGreen, const std::uint32_t inBlue) {
    // 0x20, 0x40, 0x80 gives 0x20408000; a green or blue over 255 would spill into the component
    // above it.
    State().clearColor = inRed << 24 | inGreen << 16 | inBlue << 8;
}

void SetWorld(RhWorld* const inWorld) {
    FrameState& state = State();
    if (inWorld == state.mWorld) {
        return;
    }
    // Referenced before the old world goes, since that release may drop the last other reference
    // to the new one.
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
