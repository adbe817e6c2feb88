/*
 * Answers each playing call with success and does no work, except that setVolume keeps the volume
 * it is given.
 */
#include "ChannelSoundEmpty.h"

#include "utils/ErrorCode.h"

int ChannelSoundEmpty::start() {
    return ERROR_OK;
}

int ChannelSoundEmpty::load(const StringBase<char>&, int, bool, bool) {
    return ERROR_OK;
}

int ChannelSoundEmpty::stop() {
    return ERROR_OK;
}

int ChannelSoundEmpty::setVolume(const int iVolume) {
    mVolume = iVolume;
    return ERROR_OK;
}
