/*
 * Copies written bytes into a zero-filled buffer that never grows; a write that does not fit is
 * refused whole.
 */
#include "StreamMemoryW.h"

#include "utils/ErrorCode.h"
#include "utils/Log.h"

#include <cstring>

StreamMemoryW::StreamMemoryW(const std::uint32_t iCapacity, const int iOptions, const int iFileType)
    : StreamGenericW(iOptions, iFileType), mCapacity(iCapacity), mData(new std::uint8_t[iCapacity]()) {
    const int err = writeFileType();
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_ERROR, err, "StreamMemoryW::StreamMemoryW");
    }
}

int StreamMemoryW::seek(const std::uint32_t iOffset) {
    if (iOffset > mCapacity) {
        return ERROR_INVALID;
    }
    mPosition = iOffset;
    return ERROR_OK;
}

int StreamMemoryW::writePrimitiveBuffer(const void* const iData, const std::uint32_t iLength) {
    // mPosition never passes mCapacity, so this cannot wrap: with capacity 10 and position 8, a
    // write of 3 is refused.
    if (iLength > mCapacity - mPosition) {
        return ERROR_INVALID;
    }
    // An empty write may come with a null pointer, which memcpy does not allow even for 0 bytes.
    if (iLength != 0) {
        std::memcpy(mData.get() + mPosition, iData, iLength);
    }
    mPosition += iLength;
    return ERROR_OK;
}
