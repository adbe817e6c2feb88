/*
 * Serves reads from one block of memory that openAsRead() obtains either from a local file or from
 * the archive. mData points into whichever owner holds the bytes, mLocalData or mRscRawData, and
 * being non-null is what marks the stream as open. Reads copy from mPosition and advance it;
 * close() releases both owners and resets the state, so the stream can be opened again.
 */
#include "StreamFileR.h"

#include "ArchiveFiles.h"
#include "LocalFiles.h"

#include "main/ApplicationGeneric.h"
#include "resources/TsRawData.h"
#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"
#include "utils/ReleaseAndNull.h"

#include <cstring>
#include <limits>

StreamFileR::StreamFileR(const char* const iPath, const int iOptions, const bool iDetectFileType)
    : StreamGenericR(iOptions, iDetectFileType), mPath(CompletePath(iPath)) {}

StreamFileR::~StreamFileR() {
    close();
}

int StreamFileR::openAsRead() {
    if (mData != nullptr) {
        return ERROR_FILEIO_ALREADY_OPEN;
    }
    // Offsets and sizes are 32-bit, so a local file too large for them is passed over and the
    // archive is tried.
    if (ReadLocalFile(mPath.c_str(), mLocalData) && mLocalData.size() <= std::numeric_limits<std::uint32_t>::max()) {
        mData = mLocalData.data();
        mSize = static_cast<std::int64_t>(mLocalData.size());
    } else {
        const int opened = OpenArchiveFile(mPath.c_str(), true, mRscRawData);
        // A read given up because the program is stopping finds no missing file.
        if (opened == ERROR_STOP_RENDERING) {
            return opened;
        }
        if (opened != ERROR_OK) {
            KIT_LOG(LOG_KIND_ERROR, "StreamFileR::openAsRead",
                    (StringBase<char>("Fichier introuvable : ") << mPath.c_str()).c_str());
            return ERROR_FILEIO_FILENOTFOUND;
        }
        mData = static_cast<const std::uint8_t*>(mRscRawData->GetData());
        mSize = mRscRawData->GetSize();
    }
    // An empty file still counts as open.
    static const std::uint8_t kNoByte = 0;
    if (mData == nullptr) {
        mData = &kNoByte;
    }
    // Set before the type detection, which must start at the first byte. If detection fails the
    // data stays loaded until close().
    mPosition = 0;
    const int err = detectFileType();
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "StreamFileR::openAsRead");
    }
    return err;
}

int StreamFileR::close() {
    releaseAndNull(mRscRawData);
    mLocalData.clear();
    mData = nullptr;
    // -1 means closed: isEnd() is then true, and getSize() asserts.
    mSize = -1;
    mPosition = 0;
    return ERROR_OK;
}

int StreamFileR::seek(const std::uint32_t iOffset) {
    // Not checked against the size: a position past the end is accepted here, and the next read
    // fails.
    mPosition = iOffset;
    return ERROR_OK;
}

int StreamFileR::readPrimitiveBuffer(void* const oData, const std::uint32_t iLength) {
    const std::uint32_t size = mSize < 0 ? 0 : static_cast<std::uint32_t>(mSize);
    // Comparing with the bytes left avoids the overflow that mPosition + iLength could have. With
    // size 10 and position 8, a read of 4 fails since 4 > 2, and the position does not move.
    if (mPosition > size || iLength > size - mPosition) {
        return ERROR_FILEIO_READERROR;
    }
    if (iLength != 0) {
        std::memcpy(oData, mData + mPosition, iLength);
    }
    mPosition += iLength;
    return ERROR_OK;
}

std::uint32_t StreamFileR::getSize() const {
    KIT_ASSERT(mSize != -1);
    return static_cast<std::uint32_t>(mSize);
}
