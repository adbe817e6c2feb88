/*
 * Writes through a C file handle, which is null whenever the stream is closed. openAsWrite() and
 * openAsAppend() share open(), which creates the folders, opens the file and lets writeFileType()
 * put its mark at the start when the file is empty. Writes are buffered by the C library, so a
 * successful write is only confirmed by flush() or close().
 */
#include "StreamFileW.h"

#include "LocalFiles.h"

#include "main/ApplicationGeneric.h"

#include "utils/ErrorCode.h"
#include "utils/Log.h"

StreamFileW::StreamFileW(const char* const iPath, const int iOptions, const int iFileType)
    : StreamGenericW(iOptions, iFileType), mPath(CompletePath(iPath)) {}

StreamFileW::~StreamFileW() {
    // The result is lost here; a caller that must know whether the last bytes were written calls
    // close() itself first.
    close();
}

int StreamFileW::open(const char* const iMode, const bool iAppend, const char* const iFunction) {
    if (mHandle != nullptr) {
        return ERROR_FILEIO_ALREADY_OPEN;
    }
    if (CreateLocalFolders(mPath.c_str())) {
        mHandle = std::fopen(LocalPath(mPath.c_str()).c_str(), iMode);
    }
    if (mHandle == nullptr) {
        KIT_LOG(LOG_KIND_ERROR, iFunction, (StringBase<char>("Fichier inécrivable : ") << mPath.c_str()).c_str());
        return ERROR_FILEIO_INVALIDFILE;
    }
    if (iAppend) {
        // Where an appending file starts is left to the C library: place it at the end.
        std::fseek(mHandle, 0, SEEK_END);
        // A non-zero end position means the file already has content, so no mark is added in the
        // middle of it.
        if (getOffset() != 0) {
            return ERROR_OK;
        }
    }
    const int err = writeFileType();
    // The handle stays open after this error, until close() or the destructor.
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, iFunction);
    }
    return err;
}

int StreamFileW::openAsWrite() {
    return open("wb", false, "StreamFileW::openAsWrite");
}

int StreamFileW::openAsAppend() {
    return open("ab", true, "StreamFileW::openAsAppend");
}

int StreamFileW::close() {
    if (mHandle == nullptr) {
        return ERROR_OK;
    }
    const bool closed = std::fclose(mHandle) == 0;
    // fclose() gives up the handle even when it fails, so it must be forgotten in both cases.
    mHandle = nullptr;
    return closed ? ERROR_OK : ERROR_FILEIO_WRITEERROR;
}

int StreamFileW::flush() {
    return mHandle != nullptr && std::fflush(mHandle) == 0 ? ERROR_OK : ERROR_FILEIO_WRITEERROR;
}

int StreamFileW::seek(const std::uint32_t iOffset) {
    // After openAsAppend() this does not redirect writes: in append mode the C library puts them
    // at the end of the file.
    return mHandle != nullptr && std::fseek(mHandle, static_cast<long>(iOffset), SEEK_SET) == 0
               ? ERROR_OK
               : ERROR_FILEIO_READERROR;
}

std::uint32_t StreamFileW::getOffset() const {
    // A closed file and a failed ftell() both give 0.
    const long offset = mHandle != nullptr ? std::ftell(mHandle) : 0;
    return offset < 0 ? 0 : static_cast<std::uint32_t>(offset);
}

bool StreamFileW::isEnd() const {
    return mHandle == nullptr || std::feof(mHandle) != 0;
}

int StreamFileW::writePrimitiveBuffer(const void* const iData, const std::uint32_t iLength) {
    if (mHandle == nullptr) {
        KIT_LOG(LOG_KIND_ERROR, "StreamFileW::writePrimitiveBuffer",
                (StringBase<char>("Fichier fermé : ") << mPath.c_str()).c_str());
        return ERROR_FILEIO_WRITEERROR;
    }
    // Nothing to write: an empty buffer may have no data at all.
    if (iLength == 0) {
        return ERROR_OK;
    }
    return std::fwrite(iData, 1, iLength, mHandle) == iLength ? ERROR_OK : ERROR_FILEIO_WRITEERROR;
}
