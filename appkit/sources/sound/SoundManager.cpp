/*
 * Owns the sound names, the channels and the channel groups, and keeps each group's values in step
 * with its channels. Channels must be created before a group can take a range of them, and a
 * channel belongs to one group at most. A group's volume, enabled flag or 3D flag is stored in the
 * group first and then carried to the channels in its range. play looks up a sound's name and
 * gives it to the first usable channel, whose own class does the rest.
 */
#include "SoundManager.h"

#include "ChannelSound.h"
#include "SoundManagerEmpty.h"
#include "engine2d/Engine2D.h"
#include "engine2d/VolumeTarget.h"
#include "main/ApplicationGeneric.h"
#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

std::unique_ptr<SoundManager> SoundManager::create(const int iKind) {
    if (iKind != SOUND_MANAGER_EMPTY) {
        KIT_ASSERT(0);
    }
    // The silent manager is the result whatever the kind.
    return std::make_unique<SoundManagerEmpty>();
}

SoundManager::SoundManager() : mSounds(3) {
    // Index 0 keeps an empty name, because play takes sound 0 as no sound.
    mSounds[1] = "erreur.wav";
    mSounds[2] = "selectOption.wav";
}

// Defined here because the header only declares ChannelSound, and deleting the channels needs the
// whole class.
SoundManager::~SoundManager() = default;

int SoundManager::init() {
    const int err = Manager::init();
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "SoundManager::init");
    }
    return err;
}

void SoundManager::setListenerVector(const float iX, const float iY, const float iZ) {
    mListenerVector[0] = iX;
    mListenerVector[1] = iY;
    mListenerVector[2] = iZ;
}

void SoundManager::setListenerVectorPair(const float iX1, const float iY1, const float iZ1, const float iX2,
                                         const float iY2, const float iZ2) {
    mListenerVectorPair[0][0] = iX1;
    mListenerVectorPair[0][1] = iY1;
    mListenerVectorPair[0][2] = iZ1;
    mListenerVectorPair[1][0] = iX2;
    mListenerVectorPair[1][1] = iY2;
    mListenerVectorPair[1][2] = iZ2;
}

int SoundManager::setChannelCount(const int iCount) {
    KIT_ASSERT(iCount >= 0);
    const int previous = getChannelCount();
    // Going from 4 to 6 adds two null entries, which the loop fills as channels 4 and 5; going
    // from 6 to 4 deletes those two and the loop does not run. Group ranges are not adjusted, so a
    // range that reaches past a smaller count must be changed first: setChannelGroupRange asserts
    // that the old range still lies inside.
    mChannels.resize(static_cast<std::size_t>(iCount));
    for (int i = previous; i < iCount; ++i) {
        mChannels[static_cast<std::size_t>(i)] = createChannel(i);
    }
    return ERROR_OK;
}

void SoundManager::setSoundCount(const int iCount) {
    KIT_ASSERT(iCount >= 0);
    mSounds.resize(static_cast<std::size_t>(iCount));
}

void SoundManager::setChannelGroupCount(const int iCount) {
    KIT_ASSERT(iCount >= CHANNEL_GROUP_COUNT_DEFAULT);
    // Groups are only added: a count below the present one changes nothing. As they are held by
    // pointer, references to them stay valid when the vector grows.
    for (int index = getChannelGroupCount(); index < iCount; ++index) {
        mChannelGroups.push_back(std::make_unique<ChannelGroup>(*this, index));
    }
}

void SoundManager::setChannelGroupRange(const int iIndex, const ChannelRange& iRange) {
    ChannelGroup& channelGroup = group(iIndex);
    assertInside(channelGroup.mRange);
    // The old channels are freed before the new ones are taken, so the two ranges may overlap.
    // Moving a group from first 0, count 4 to first 2, count 4 frees 0 to 3 and takes 2 to 5; in
    // the other order, channels 2 and 3 would fail the check for belonging to no group.
    for (int i = channelGroup.mRange.first; i < channelGroup.mRange.first + channelGroup.mRange.count; ++i) {
        KIT_ASSERT(mChannels[i]->getChannelGroupIndex() == iIndex);
        mChannels[i]->setChannelGroupIndex(-1);
    }
    assertInside(iRange);
    channelGroup.mRange = iRange;
    for (int i = iRange.first; i < iRange.first + iRange.count; ++i) {
        KIT_ASSERT(mChannels[i]->getChannelGroupIndex() == -1);
        // Only the group index is handed over here. The 3D flag reaches the channels in the range
        // when setChannelGroup3D is called, so that call comes after this one.
        mChannels[i]->setChannelGroupIndex(iIndex);
    }
}

void SoundManager::assertInside(const ChannelRange& iRange) const {
    // With 8 channels, first 6 and count 2 pass, while count 3 fails. An empty range passes too,
    // which lets a new group go through this check.
    KIT_ASSERT(iRange.first >= 0 && iRange.count >= 0 && iRange.first + iRange.count <= getChannelCount());
}

void SoundManager::setChannelGroupVolume(const int iGroup, const int iVolume) {
    ChannelGroup& channelGroup = group(iGroup);
    // Stored before the channels are told, so a channel that asks for its group's volume inside
    // setVolume gets the new one.
    channelGroup.mVolume = iVolume;
    for (int i = channelGroup.mRange.first; i < channelGroup.mRange.first + channelGroup.mRange.count; ++i) {
        getChannel(i)->setVolume(iVolume);
    }
}

void SoundManager::enableChannelGroup(const int iGroup, const bool iEnabled) {
    ChannelGroup& channelGroup = group(iGroup);
    // The flag is cleared before the channels stop, so play already passes them over. Enabling
    // starts nothing again.
    channelGroup.mEnabled = iEnabled;
    if (iEnabled) {
        return;
    }
    for (int i = channelGroup.mRange.first; i < channelGroup.mRange.first + channelGroup.mRange.count; ++i) {
        getChannel(i)->stop();
    }
}

void SoundManager::setChannelGroup3D(const int iGroup, const bool iIs3D) {
    ChannelGroup& channelGroup = group(iGroup);
    channelGroup.mIs3D = iIs3D;
    for (int i = channelGroup.mRange.first; i < channelGroup.mRange.first + channelGroup.mRange.count; ++i) {
        getChannel(i)->set3D(iIs3D);
    }
}

void SoundManager::setVolume(const int iVolume) {
    setChannelGroupVolume(0, iVolume);
    const Engine2D* const engine = getApplicationGeneric()->peekEngine2D();
    // Without an engine there are no volume targets; group 0 has its volume by then.
    if (engine == nullptr) {
        return;
    }
    for (VolumeTarget* const target : engine->getVolumeTargets()) {
        target->setVolume(iVolume);
    }
}

void SoundManager::setSound(const int iSound, const char* const iFileName) {
    KIT_ASSERT(iSound >= 0);
    KIT_ASSERT(iSound < getSoundCount());
    mSounds[static_cast<std::size_t>(iSound)] = iFileName;
}

const StringBase<char>& SoundManager::getSoundName(const int iSound) const {
    KIT_ASSERT(iSound >= 0);
    KIT_ASSERT(iSound < getSoundCount());
    return mSounds[static_cast<std::size_t>(iSound)];
}

int SoundManager::play(const int iChannelMin, const int iChannelMax, const int iSound, const int iVolume,
                       const bool iLoop, const bool iFlag) {
    if (iSound == 0) {
        return ERROR_OK;
    }
    const StringBase<char>& name = getSoundName(iSound);
    KIT_ASSERT(iChannelMin <= iChannelMax);
    // The last channel is included, unlike in a ChannelRange: first 4 and count 3 correspond to a
    // minimum of 4 and a maximum of 6.
    for (int i = iChannelMin; i <= iChannelMax; ++i) {
        ChannelSound* const channel = getChannel(i);
        if (channel->isEnabled() && !channel->isPlaying()) {
            return channel->play(name, iVolume, iLoop, iFlag);
        }
    }
    return ERROR_OK;
}

const ChannelGroup& SoundManager::getChannelGroup(const int iIndex) const {
    KIT_ASSERT(iIndex >= 0);
    KIT_ASSERT(iIndex < getChannelGroupCount());
    return *mChannelGroups[static_cast<std::size_t>(iIndex)];
}

ChannelGroup& SoundManager::group(const int iIndex) {
    // The groups are created non-const, so the cast is valid; going through getChannelGroup keeps
    // the index checks in one place.
    return const_cast<ChannelGroup&>(getChannelGroup(iIndex));
}

ChannelSound* SoundManager::getChannel(const int iIndex) const {
    KIT_ASSERT(iIndex >= 0);
    KIT_ASSERT(iIndex < getChannelCount());
    // The manager keeps ownership: the pointer ends when setChannelCount drops the channel.
    return mChannels[static_cast<std::size_t>(iIndex)].get();
}

bool SoundManager::isChannelEnabled(const int iChannel) const {
    return getChannel(iChannel)->isEnabled();
}

bool SoundManager::isChannelPlaying(const int iChannel) const {
    return getChannel(iChannel)->isPlaying();
}

int SoundManager::stopChannel(const int iChannel) {
    return getChannel(iChannel)->stop();
}

int SoundManager::setChannelVolume(const int iChannel, const int iVolume) {
    return getChannel(iChannel)->setVolume(iVolume);
}

int SoundManager::getChannelVolumeByGroup(const int iChannel) const {
    const int groupIndex = getChannel(iChannel)->getChannelGroupIndex();
    // A channel's own volume plays no part here. Without a group the result also differs from
    // ChannelSound::getGroupVolume: with group 0 at 178 this gives 178, that one 255.
    return getChannelGroupVolume(groupIndex < 0 ? 0 : groupIndex);
}
