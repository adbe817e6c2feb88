#pragma once
// The silent manager's channel: every playing operation succeeds at once and it is never playing,
// so every channel is always free.

#include "ChannelSound.h"

class ChannelSoundEmpty : public ChannelSound {
public:
    using ChannelSound::ChannelSound;

    int start() override;
    int load(const StringBase<char>& iFileName, int iVolume, bool iLoop, bool iFlag) override;
    int stop() override;
    bool isPlaying() const override { return false; }
    // Stored as the channel's own volume.
    int setVolume(int iVolume) override;
};
