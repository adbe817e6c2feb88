#pragma once
// The driver starts on a frame once it is handed the frame's work, at the latest when the frame is
// presented. A clear after draws starts another pass: when the passes after it took the device long
// to make in the last frame, the frame so far is handed over at that clear, so that the driver
// draws it while the rest is made. After short passes, the driver's cost of taking up the frame
// again would be the greater.

#include <chrono>

namespace d3d9 {

class PassFlush {
public:
    void Drawn() { mDrawn = true; }
    // Before a clear; `on` while draws may take shortcuts. True when it flushed.
    bool BeforeClear(bool on);
    void AtPresent();

private:
    using Clock = std::chrono::steady_clock;

    bool mDrawn = false;
    // When this frame's last pass after draws began; the epoch for none.
    Clock::time_point mPassStart{};
    // How long the last frame's took, to its present.
    Clock::duration mLastPasses{};
};

} // namespace d3d9
