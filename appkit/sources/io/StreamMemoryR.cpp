/*
 * Serves reads from a block of memory by copying from mPosition, which never passes mSize.
 */
#include "StreamMemoryR.h"

#include "utils/ErrorCode.h"
#include "utils/Log.h"

#include <cstring>

StreamMemoryR::StreamMemoryR(const void* const iData, const std::uint32_t iSize, const int iOptions,
                             const bool iDetectFileType)
    : StreamGenericR(iOptions, iDetectFileType), mData(static_cast<const std::uint8_t*>(iData)), mSize(iSize) {
    // Called here and not in the base constructor, where mData and mSize are not set yet and the
    // reads are still pure virtual.
    const int err = detectFileType();
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_ERROR, err, "StreamMemoryR::StreamMemoryR");
    }
}

int StreamMemoryR::seek(const std::uint32_t iOffset) {
    if (iOffset > mSize) {
        return ERROR_INVALID;
    }
    mPosition = iOffset;
    return ERROR_OK;
}

int StreamMemoryR::readPrimitiveBuffer(void* const oData, const std::uint32_t iLength) {
    // Written as a subtraction because mPosition + iLength could wrap in 32 bits.
    if (iLength > mSize - mPosition) {
        return ERROR_INVALID;
    }
    if (iLength != 0) {
        std::memcpy(oData, mData + mPosition, iLength);
    }
    mPosition += iLength;
    return ERROR_OK;
}
