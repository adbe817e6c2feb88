#include "PassFlush.h"

#include "GlFunctions.h"

namespace d3d9 {

namespace {

constexpr std::chrono::microseconds kLongPasses{500};

} // namespace

void PassFlush::BeforeClear(const bool on) {
    if (mDrawn && on) {
        if (mLastPasses >= kLongPasses) {
            gl.Flush();
        }
        mPassStart = Clock::now();
    }
    mDrawn = false;
}

void PassFlush::AtPresent() {
    mLastPasses = mPassStart != Clock::time_point{} ? Clock::now() - mPassStart : Clock::duration{};
    mPassStart = {};
    mDrawn = false;
}

} // namespace d3d9
