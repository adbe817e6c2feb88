/*
 * Hands reading and writing to the base class and passes its error code on after logging a
 * failure.
 */
#include "Settings.h"

#include "utils/ErrorCode.h"
#include "utils/Log.h"

Settings::Settings() : SettingsGeneric("data\\settings.dat", 0) {}

int Settings::serialize(StreamGeneric& ioStream) {
    const int err = SettingsGeneric::serialize(ioStream);
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "Settings::serialize");
    }
    return err;
}
