#pragma once
// A volume fade of one channel, from the volume it had to a target over a duration. As a thread
// object it never runs by itself here; run carries the fade out when called.

#include "utils/Thread.h"
#include "utils/Time.h"
#include "utils/TimerBase.h"

class ChannelSound;

class SoundFade : public Thread {
public:
    SoundFade(ChannelSound& iChannel, Time iDuration, int iFrom, int iTo);

    // Steps the channel's volume in proportion to the elapsed time until the duration has passed,
    // then sets the target and stops a channel that ends silent. A fade of no length sets the
    // target at once.
    void run() override;
    // Unless stopped, the channel lets go of the fade, which deletes it.
    void onFinish() override;

    // In proportion to the elapsed time, not clamped; the target for a fade of no length.
    int getCurrentVolume();

private:
    int volumeAt(Time iElapsed) const;

    ChannelSound* const mChannel;
    const Time mDuration;
    const int mFrom;
    const int mTo;
    TimerBase<Time> mTimer;
};
