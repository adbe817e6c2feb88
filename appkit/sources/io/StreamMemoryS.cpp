/*
 * Counts the mark of the text type first, so the total includes it.
 */
#include "StreamMemoryS.h"

#include "utils/ErrorCode.h"
#include "utils/Log.h"

StreamMemoryS::StreamMemoryS(const int iOptions, const int iFileType) : StreamGenericW(iOptions, iFileType) {
    const int err = writeFileType();
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_ERROR, err, "StreamMemoryS::StreamMemoryS");
    }
}
