#pragma once
// What the frame interface keeps between its calls, shared by the files that implement it.

#include <cstdint>

class RhWorld;
class TsFrameClear;

namespace rh::frame {

struct FrameState {
    // One reference held from Init to Shutdown.
    TsFrameClear* mFrameClear = nullptr;
    // 0xRRGGBB00.
    std::uint32_t clearColor = 0;
    // One reference held while current.
    RhWorld* mWorld = nullptr;
};

FrameState& State();

} // namespace rh::frame
