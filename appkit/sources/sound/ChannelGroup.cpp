/*
 * Searches a group's channels in ascending order, through the manager that owns them.
 */
#include "ChannelGroup.h"

#include "ChannelSound.h"
#include "SoundManager.h"
#include "utils/Assert.h"

ChannelGroup::ChannelGroup(SoundManager& iManager, const int iIndex) : mIndex(iIndex), mManager(&iManager) {}

int ChannelGroup::findFreeChannel() const {
    if (!mEnabled) {
        return -1;
    }
    for (int i = mRange.first; i < mRange.first + mRange.count; ++i) {
        const ChannelSound* const cs = mManager->getChannel(i);
        // A channel reads its flag from its group, so a difference means its group index does not
        // match this range.
        KIT_ASSERT(cs->isEnabled() == mEnabled);
        if (!cs->isPlaying()) {
            return i;
        }
    }
    return -1;
}
