#pragma once
// One channel of the kit's sound manager: it belongs to at most one channel group, whose volume
// and enabled flag it follows, and it may carry one volume fade. The playing itself belongs to
// the manager's kind.

#include "utils/StringBase.h"
#include "utils/Time.h"

#include <memory>

class SoundFade;
class SoundManager;

class ChannelSound {
public:
    ChannelSound(SoundManager& iManager, int iIndex);
    // Stops a fade in progress and waits for it.
    virtual ~ChannelSound();
    ChannelSound(const ChannelSound&) = delete;
    ChannelSound& operator=(const ChannelSound&) = delete;

    // 3D values; only for a channel of a 3D group.
    virtual int set3DVector1(float iX, float iY, float iZ);
    virtual int set3DVector2(float iX, float iY, float iZ);
    virtual int set3DPair(float iFirst, float iSecond);
    virtual int set3DFirst(float iValue);
    virtual int set3DSecond(float iValue);

    virtual int start() = 0;
    virtual int load(const StringBase<char>& iFileName, int iVolume, bool iLoop, bool iFlag) = 0;
    virtual int stop() = 0;
    virtual bool isPlaying() const = 0;
    virtual int setVolume(int iVolume) = 0;
    virtual int setFlag(bool iFlag);

    // Stores the volume, loads the sound and starts it.
    int play(const StringBase<char>& iFileName, int iVolume, bool iLoop, bool iFlag);
    // Starts the channel when silent and makes a fade from its volume to the target.
    int fadeTo(int iVolume, Time iDuration);

    // True without a group, else the group's flag.
    bool isEnabled() const;
    // 255 without a group, else the group's volume.
    int getGroupVolume() const;
    // The channel's own volume, or its group's while it has none (-1).
    int getVolume() const;

    int getIndex() const { return mIndex; }
    // -1 for none.
    int getChannelGroupIndex() const { return mGroup; }
    void setChannelGroupIndex(const int iGroup) { mGroup = iGroup; }
    bool is3D() const { return mIs3D; }
    void set3D(const bool iIs3D) { mIs3D = iIs3D; }
    bool getFlag() const { return mFlag; }
    const SoundFade* getFade() const { return mFade.get(); }
    SoundFade* getFade() { return mFade.get(); }
    // The fade's own end: it no longer belongs to the channel.
    void clearFade();
    SoundManager& getManager() const { return *mManager; }

protected:
    SoundManager* const mManager;
    int mGroup = -1;
    const int mIndex;
    bool mFlag = false;
    std::unique_ptr<SoundFade> mFade;
    int mVolume = -1;
    bool mIs3D = false;
    float m3DVector1[3] = {};
    float m3DVector2[3] = {};
    float m3DPair[2] = {};
};
