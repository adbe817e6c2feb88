#pragma once
// A channel group of the kit's sound manager: a range of channels with one volume, one enabled
// flag and one 3D flag, which the manager hands to the group's channels.

class SoundManager;

struct ChannelRange {
    int first = 0;
    int count = 0;
};

class ChannelGroup {
public:
    ChannelGroup(SoundManager& iManager, int iIndex);

    // -1 when the group is disabled, else its first channel that is not playing, or -1.
    int findFreeChannel() const;

    const ChannelRange& getRange() const { return mRange; }
    int getVolume() const { return mVolume; }
    bool isEnabled() const { return mEnabled; }
    bool is3D() const { return mIs3D; }
    int getIndex() const { return mIndex; }

private:
    // The manager keeps the group's values and its channels' in step.
    friend class SoundManager;

    ChannelRange mRange;
    int mVolume = 255;
    bool mEnabled = true;
    const int mIndex;
    SoundManager* const mManager;
    bool mIs3D = false;
};
