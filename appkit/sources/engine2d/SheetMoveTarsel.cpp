/*
 * Adds a logged warning to the base animation and returns the same error code.
 */
#include "SheetMoveTarsel.h"

#include "utils/ErrorCode.h"
#include "utils/Log.h"

int SheetMoveTarsel::animate(const float iProgress) {
    const int err = SheetMove::animate(iProgress);
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "SheetMoveTarsel::animate");
    }
    return err;
}
