/*
 * Keeps two volumes and two enabled flags, hands them to the application's sound manager and moves
 * them to and from a file. Saving writes the stream code and then calls serialize; loading reads
 * in the same order, since serialize serves both directions. A load calls apply only after the
 * values have been read and checked. The sound manager and its groups 0 and 1 must exist before an
 * object is built, because the constructor already pushes both volumes.
 */
#include "SettingsGeneric.h"

#include "io/StreamFileR.h"
#include "io/StreamFileW.h"
#include "ApplicationGeneric.h"
#include "sound/SoundManager.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

#include <cstdint>

namespace {

constexpr int kDefaultVolume = 178;
constexpr int kMaxVolume = 255;

SoundManager& Sound() {
    return *getApplicationGeneric()->getSoundManager();
}

// One raw byte, 0 or 1 when written; any other byte read counts as set.
int SerializeFlag(StreamGeneric& ioStream, bool& ioFlag) {
    // The & below writes this byte or overwrites it, by the stream's direction, so it starts from
    // the flag; after a write the assignment gives the flag its own value back.
    std::uint8_t byte = ioFlag ? 1 : 0;
    const int err = ioStream & byte;
    if (err == ERROR_OK) {
        ioFlag = byte != 0;
    }
    return err;
}

bool IsVolume(const int iVolume) {
    return iVolume >= 0 && iVolume <= kMaxVolume;
}

} // namespace

SettingsGeneric::SettingsGeneric(const char* const iFileName, const int iStreamCode)
    : mFileName(iFileName), mStreamCode(iStreamCode) {
    setVolume1(kDefaultVolume);
    setVolume0(kDefaultVolume);
}

int SettingsGeneric::serialize(StreamGeneric& ioStream) {
    static_assert(sizeof(int) == 4, "the file holds 32-bit volumes");
    int err = ioStream & mVolume1;
    if (err == ERROR_OK) {
        err = ioStream & mVolume0;
    }
    if (err == ERROR_OK) {
        err = SerializeFlag(ioStream, mEnabled1);
    }
    if (err == ERROR_OK) {
        err = SerializeFlag(ioStream, mEnabled0);
    }
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "SettingsGeneric::serialize");
        return err;
    }
    // Checked last, so after a read the members already hold a rejected value such as 300;
    // loadFromFile puts the old ones back.
    return IsVolume(mVolume1) && IsVolume(mVolume0) ? ERROR_OK : ERROR_INVALID;
}

void SettingsGeneric::apply() {
    // Pushed directly, since setEnabled1 returns early for an unchanged value and would push
    // nothing here.
    Sound().enableChannelGroup(1, mEnabled1);
    Sound().enableChannelGroup(0, mEnabled0);
    setVolume1(mVolume1);
    setVolume0(mVolume0);
}

int SettingsGeneric::saveToFile() {
    StreamFileW stream(mFileName.c_str(), mStreamCode, FILE_TYPE_TEXT);
    int err = stream.openAsWrite();
    if (err == ERROR_OK) {
        std::uint32_t code = static_cast<std::uint32_t>(mStreamCode);
        err = stream & code;
    }
    if (err == ERROR_OK) {
        err = serialize(stream);
    }
    // Closed even after a failure; the first error is the one reported.
    const int closed = stream.close();
    if (err == ERROR_OK) {
        err = closed;
    }
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "SettingsGeneric::saveToFile");
    }
    return err;
}

int SettingsGeneric::loadFromFile() {
    // serialize overwrites the members one by one: without these copies, a file that ends after
    // the first volume would leave a mix of new and old values.
    const int volume1 = mVolume1;
    const int volume0 = mVolume0;
    const bool enabled1 = mEnabled1;
    const bool enabled0 = mEnabled0;
    StreamFileR stream(mFileName.c_str(), 0, false);
    int err = stream.openAsRead();
    if (err == ERROR_OK) {
        // Written as the file's first word; the values after it stay little endian whatever it is.
        std::uint32_t code = 0;
        // Read to move past the first four bytes; the value is not compared with mStreamCode.
        err = stream & code;
    }
    if (err == ERROR_OK) {
        err = serialize(stream);
    }
    stream.close();
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "SettingsGeneric::loadFromFile");
        mVolume1 = volume1;
        mVolume0 = volume0;
        mEnabled1 = enabled1;
        mEnabled0 = enabled0;
        return err;
    }
    apply();
    return ERROR_OK;
}

void SettingsGeneric::setVolume1(const int iVolume) {
    mVolume1 = iVolume;
    Sound().setChannelGroupVolume(1, iVolume);
}

void SettingsGeneric::setVolume0(const int iVolume) {
    mVolume0 = iVolume;
    // Goes through setVolume, not setChannelGroupVolume, so that the engine's volume targets
    // follow group 0 as well.
    Sound().setVolume(iVolume);
}

void SettingsGeneric::setEnabled1(const bool iEnabled) {
    if (iEnabled == mEnabled1) {
        return;
    }
    mEnabled1 = iEnabled;
    Sound().enableChannelGroup(1, iEnabled);
}

void SettingsGeneric::setEnabled0(const bool iEnabled) {
    mEnabled0 = iEnabled;
    Sound().enableChannelGroup(0, iEnabled);
}
