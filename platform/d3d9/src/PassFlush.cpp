/*
 * Decides at a clear whether to flush the frame so far, from how long the last frame's passes
 * took.
 */
#include "PassFlush.h"

#include "GlFunctions.h"

namespace d3d9 {

namespace {

constexpr std::chrono::microseconds kLongPasses{500};

} // namespace

bool PassFlush::BeforeClear(const bool on) {
    bool flushed = false;
    if (mDrawn && on) {
        flushed = mLastPasses >= kLongPasses;
        if (flushed) {
            gl.Flush();
        }
        mPassStart = Clock::now();
    }
    mDrawn = false;
    return flushed;
}

void PassFlush::AtPresent() {
    // A frame with no timed clear stores zero, so the next one does not flush.
    mLastPasses = mPassStart != Clock::time_point{} ? Clock::now() - mPassStart : Clock::duration{};
    mPassStart = {};
    mDrawn = false;
}

} // namespace d3d9
