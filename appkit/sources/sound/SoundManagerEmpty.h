#pragma once
// The silent sound manager: all the bookkeeping of names, channels and groups, and nothing plays.

#include "SoundManager.h"

class SoundManagerEmpty : public SoundManager {
public:
    int init() override;
    int playSound(int iSound, int iChannel, bool iLoop) override;
    int getKind() const override { return SOUND_MANAGER_EMPTY; }
    std::unique_ptr<ChannelSound> createChannel(int iIndex) override;
};
