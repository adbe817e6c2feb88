#include "SoundFade.h"

#include "ChannelSound.h"
#include "SoundManager.h"
#include "utils/Mutex.h"

#include <cstdint>

SoundFade::SoundFade(ChannelSound& iChannel, const Time iDuration, const int iFrom, const int iTo)
    : mChannel(&iChannel), mDuration(iDuration), mFrom(iFrom), mTo(iTo) {}

void SoundFade::run() {
    mTimer.restart();
    Mutex& mutex = mChannel->getManager().getMutex();
    mutex.lock();
    for (;;) {
        const Time elapsed = mTimer.getTime();
        // At the duration itself the step would give the target, which the end sets anyway; so a
        // fade of no length never divides by its duration.
        if (elapsed >= mDuration || isStopRequested()) {
            break;
        }
        mChannel->setVolume(volumeAt(elapsed));
        mutex.unlock();
        mutex.lock();
    }
    if (!isStopRequested()) {
        mChannel->setVolume(mTo);
        if (mChannel->getVolume() == 0) {
            mChannel->stop();
        }
    }
    mutex.unlock();
    mTimer.pause();
}

void SoundFade::onFinish() {
    const MutexLocker locker(mChannel->getManager().getMutex());
    if (!isStopRequested()) {
        // Deletes this fade: nothing of it is touched afterwards.
        mChannel->clearFade();
    }
}

int SoundFade::getCurrentVolume() {
    return mDuration.getMilliseconds() <= 0 ? mTo : volumeAt(mTimer.getTime());
}

int SoundFade::volumeAt(const Time iElapsed) const {
    // In 64 bits: a long fade's elapsed time times the volume span overflows 32.
    const std::int64_t step = std::int64_t(iElapsed.getMilliseconds()) * (mTo - mFrom) / mDuration.getMilliseconds();
    return mFrom + static_cast<int>(step);
}
