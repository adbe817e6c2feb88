#pragma once
// The kit's sound manager: sound file names by index, the channels, and the channel groups that
// give ranges of channels one volume and one enabled flag. Its kind decides how channels play.

#include "ChannelGroup.h"
#include "utils/Manager.h"
#include "utils/Mutex.h"
#include "utils/StringBase.h"

#include <memory>
#include <vector>

class ChannelSound;

enum SoundManagerKind : int {
    SOUND_MANAGER_EMPTY = 1,
};

inline constexpr int CHANNEL_GROUP_COUNT_DEFAULT = 2;

class SoundManager : public Manager {
public:
    // Only the silent kind exists; any other kind is a programming error.
    static std::unique_ptr<SoundManager> create(int iKind);

    // Three sounds: none, "erreur.wav" and "selectOption.wav"; no channel, no group.
    SoundManager();
    ~SoundManager() override;

    int init() override;
    ManagerId getId() const override { return MANAGER_SOUND; }
    virtual void setListenerVector(float iX, float iY, float iZ);
    virtual void setListenerVectorPair(float iX1, float iY1, float iZ1, float iX2, float iY2, float iZ2);
    // Channels past the count are deleted; each new channel i comes from createChannel.
    virtual int setChannelCount(int iCount);
    // iChannel -1 for any free channel.
    virtual int playSound(int iSound, int iChannel, bool iLoop) = 0;
    virtual void setSoundCount(int iCount);
    // A manager that answers false is replaced by the application.
    virtual bool isAvailable() const { return true; }
    virtual int getKind() const = 0;
    // A new channel of the manager's kind at that index.
    virtual std::unique_ptr<ChannelSound> createChannel(int iIndex) = 0;

    // Adds empty groups (volume 255, enabled) up to the count, which must be at least 2.
    void setChannelGroupCount(int iCount);
    // Frees the group's old channels, then takes the new ones, which must belong to no group.
    void setChannelGroupRange(int iIndex, const ChannelRange& iRange);
    void setChannelGroup0(const ChannelRange& iRange) { setChannelGroupRange(0, iRange); }
    void setChannelGroup1(const ChannelRange& iRange) { setChannelGroupRange(1, iRange); }
    // Every channel of the group takes the volume.
    void setChannelGroupVolume(int iGroup, int iVolume);
    // Disabling also stops the group's channels.
    void enableChannelGroup(int iGroup, bool iEnabled);
    void setChannelGroup3D(int iGroup, bool iIs3D);
    // The volume of group 0.
    void setVolume(int iVolume);

    void setSound(int iSound, const char* iFileName);
    int getSoundCount() const { return static_cast<int>(mSounds.size()); }
    const StringBase<char>& getSoundName(int iSound) const;

    // Plays the sound on the first channel of the range that is enabled and not playing, with the
    // channel's play; 0 without playing for sound 0 or when no channel is usable.
    int play(int iChannelMin, int iChannelMax, int iSound, int iVolume, bool iLoop, bool iFlag);

    int getChannelGroupCount() const { return static_cast<int>(mChannelGroups.size()); }
    const ChannelGroup& getChannelGroup(int iIndex) const;
    int getChannelCount() const { return static_cast<int>(mChannels.size()); }
    ChannelSound* getChannel(int iIndex) const;

    bool isChannelEnabled(int iChannel) const;
    bool isChannelPlaying(int iChannel) const;
    int stopChannel(int iChannel);
    int setChannelVolume(int iChannel, int iVolume);
    int getChannelGroupVolume(int iGroup) const { return getChannelGroup(iGroup).getVolume(); }
    bool isChannelGroupEnabled(int iGroup) const { return getChannelGroup(iGroup).isEnabled(); }
    // The volume of the channel's group, or of group 0 when it has none.
    int getChannelVolumeByGroup(int iChannel) const;

    // Guards the channels against a fade in progress.
    Mutex& getMutex() { return mMutex; }

private:
    ChannelGroup& group(int iIndex);
    void assertInside(const ChannelRange& iRange) const;

    Mutex mMutex;
    std::vector<StringBase<char>> mSounds;
    std::vector<std::unique_ptr<ChannelGroup>> mChannelGroups;
    std::vector<std::unique_ptr<ChannelSound>> mChannels;
    float mListenerVector[3] = {};
    float mListenerVectorPair[2][3] = {};
};
