#pragma once
// The game's time, in seconds of the engine clock, sampled once per frame: the frame's duration
// (delta tick), the clock itself (local tick) and the match clock (server tick), which runs on
// from the last value the server sent.

#include "core/TsCore_Clock.h"

namespace Korrin {

class KR_TickManager {
public:
    // Created on the first call, from a first clock reading.
    static KR_TickManager* getSingleton();
    // For tests: the next getSingleton creates a fresh manager from a new reading.
    static void destroy_singleton();

    KR_TickManager(const KR_TickManager&) = delete;
    KR_TickManager& operator=(const KR_TickManager&) = default;

    // Once per frame: the delta tick becomes the time since the last update and is added to the
    // server tick.
    void update();
    float get_delta_tick() const { return mDeltaTick; }
    // Reads the clock now; the frame's sample is left as it is.
    float get_local_tick();
    float get_server_tick() const { return mServerTick; }
    void update_server_tick(const float serverTick) { mServerTick = serverTick; }

private:
    KR_TickManager();

    float mLastSample = 0.0f;
    float mServerTick = 0.0f;
    float mDeltaTick = 0.0f;
    ts::clock::Time mClock{};
};

} // namespace Korrin
