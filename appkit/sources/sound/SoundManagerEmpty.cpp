#include "SoundManagerEmpty.h"

#include "ChannelSoundEmpty.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

int SoundManagerEmpty::init() {
    const int err = SoundManager::init();
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "SoundManagerEmpty::init");
    }
    return err;
}

int SoundManagerEmpty::playSound(int, int, bool) {
    return ERROR_OK;
}

std::unique_ptr<ChannelSound> SoundManagerEmpty::createChannel(const int iIndex) {
    return std::make_unique<ChannelSoundEmpty>(*this, iIndex);
}
