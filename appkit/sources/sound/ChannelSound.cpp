/*
 * Holds what a channel shares with its manager: its group, its own volume, its 3D values and its
 * fade, while derived classes do the loading and playing. play stores the volume, then calls load
 * and start; fadeTo starts a silent channel and replaces its fade. The manager's mutex guards the
 * fade, which SoundFade also locks while it steps the volume.
 */
#include "ChannelSound.h"

#include "ChannelGroup.h"
#include "SoundFade.h"
#include "SoundManager.h"
#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"
#include "utils/Mutex.h"

namespace {

constexpr int kFullVolume = 255;

} // namespace

ChannelSound::ChannelSound(SoundManager& iManager, const int iIndex) : mManager(&iManager), mIndex(iIndex) {}

ChannelSound::~ChannelSound() {
    if (mFade == nullptr) {
        return;
    }
    {
        // The lock ends before the wait below: the fade's run and onFinish take the same mutex and
        // could not finish while it was held here.
        const MutexLocker locker(mManager->getMutex());
        mFade->setOption(0);
        mFade->requestStop();
    }
    mFade->wait();
}

int ChannelSound::set3DVector1(const float iX, const float iY, const float iZ) {
    KIT_ASSERT(mIs3D);
    m3DVector1[0] = iX;
    m3DVector1[1] = iY;
    m3DVector1[2] = iZ;
    return ERROR_OK;
}

int ChannelSound::set3DVector2(const float iX, const float iY, const float iZ) {
    KIT_ASSERT(mIs3D);
    m3DVector2[0] = iX;
    m3DVector2[1] = iY;
    m3DVector2[2] = iZ;
    return ERROR_OK;
}

int ChannelSound::set3DPair(const float iFirst, const float iSecond) {
    KIT_ASSERT(mIs3D);
    m3DPair[0] = iFirst;
    m3DPair[1] = iSecond;
    return ERROR_OK;
}

int ChannelSound::set3DFirst(const float iValue) {
    KIT_ASSERT(mIs3D);
    m3DPair[0] = iValue;
    return ERROR_OK;
}

int ChannelSound::set3DSecond(const float iValue) {
    KIT_ASSERT(mIs3D);
    m3DPair[1] = iValue;
    return ERROR_OK;
}

int ChannelSound::setFlag(const bool iFlag) {
    mFlag = iFlag;
    return ERROR_OK;
}

int ChannelSound::play(const StringBase<char>& iFileName, const int iVolume, const bool iLoop, const bool iFlag) {
    // Stored before the load, so the new volume stays even when the load fails.
    mVolume = iVolume;
    const int err = load(iFileName, iVolume, iLoop, iFlag);
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "ChannelSound::play");
        return err;
    }
    return start();
}

int ChannelSound::fadeTo(const int iVolume, const Time iDuration) {
    const MutexLocker locker(mManager->getMutex());
    if (mFade != nullptr) {
        // A stopped fade neither jumps to its target nor calls clearFade when it finishes, so it
        // cannot drop the fade that replaces it.
        mFade->requestStop();
    }
    if (!isPlaying()) {
        const int err = start();
        if (err != ERROR_OK) {
            KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "ChannelSound::fadeTo");
            return err;
        }
    }
    // The fade replaced here has been asked to stop; with no thread behind it, it is not running.
    mFade = std::make_unique<SoundFade>(*this, iDuration, getVolume(), iVolume);
    mFade->start();
    return ERROR_OK;
}

void ChannelSound::clearFade() {
    mFade.reset();
}

bool ChannelSound::isEnabled() const {
    // Asked of the group at each call, so a change of the group's flag needs no update here.
    return mGroup < 0 || mManager->getChannelGroup(mGroup).isEnabled();
}

int ChannelSound::getGroupVolume() const {
    return mGroup < 0 ? kFullVolume : mManager->getChannelGroup(mGroup).getVolume();
}

int ChannelSound::getVolume() const {
    // Only -1 means no own volume: in a group at 178, a channel with -1 gives 178, but one with 0
    // gives 0.
    return mVolume != -1 ? mVolume : getGroupVolume();
}
