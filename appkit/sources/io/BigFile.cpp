/*
 * Reads and writes an archive made of a directory tree followed by file bytes. Opening loads the
 * tree and keeps the stream; look-ups then walk the tree in memory, and getFile alone goes back to
 * the stream for the bytes. Creating runs the other way: the tree is filled first, then written,
 * then followed by the files. File offsets count from the end of the header, so mHeaderSize must
 * be known before file bytes are read or saved.
 */
#include "BigFile.h"

#include "StreamFileR.h"
#include "StreamFileW.h"

#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

#include <cstring>

namespace {

constexpr std::uint32_t kPieceSize = 16384;

StringBase<char> WithoutFinalSeparator(const char* const iPath) {
    StringBase<char> path = iPath;
    if (!path.empty() && path.back() == '\\') {
        path.pop_back();
    }
    return path;
}

} // namespace

int BigFile::open(const char* const iPath) {
    KIT_ASSERT(mMode == BFM_NONE);
    // Set before anything can fail, so an object serves for one open or create, even an
    // unsuccessful one.
    mMode = BFM_READ;
    auto* const file = new StreamFileR(iPath, 0, false);
    mFile = file;
    int err = file->openAsRead();
    if (err == ERROR_OK) {
        mRoot = new Directory();
        err = mRoot->serialize(*file);
    }
    if (err != ERROR_OK) {
        // Drops a partly read tree; without a root, isPathInside refuses each path and look-ups
        // find nothing.
        mRoot = nullptr;
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "BigFile::open");
        return err;
    }
    mHeaderSize = file->getOffset();
    return ERROR_OK;
}

int BigFile::create(const char* const iOutputPath, const char* const iSourceFolder, const char* const iStartPath,
                    const std::vector<StringBase<char>>& iFilters) {
    for (const StringBase<char>& filter : iFilters) {
        KIT_ASSERT(filter[0] == '*');
        // Drops the star: "*.tmp" is kept as ".tmp" for the comparison with a file's extension.
        mFilters.push_back(filter.substr(1).c_str());
    }
    KIT_ASSERT(mMode == BFM_NONE);
    mMode = BFM_CREATE;
    const StringBase<char> sourceFolder = WithoutFinalSeparator(iSourceFolder);
    std::uint32_t runningOffset = 0;
    mRoot = new Directory(WithoutFinalSeparator(iStartPath).c_str());
    // The header holds offsets and sizes, so the source must be listed in full before the first
    // byte is written.
    int err = mRoot->fill(sourceFolder, mFilters, runningOffset);
    auto* const file = new StreamFileW(iOutputPath, 0, FILE_TYPE_TEXT);
    mFile = file;
    if (err == ERROR_OK) {
        err = file->openAsWrite();
    }
    if (err == ERROR_OK) {
        err = mRoot->serialize(*file);
        // Taken before saveFiles, whose position checks add it to each file's offset.
        mHeaderSize = file->getOffset();
    }
    if (err == ERROR_OK) {
        err = mRoot->saveFiles(*this, *file, sourceFolder);
    }
    if (err == ERROR_OK) {
        err = file->flush();
    }
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "BigFile::create");
    }
    return err;
}

bool BigFile::isPathInside(const char* const iPath) const {
    if (mRoot.get() == nullptr) {
        return false;
    }
    const StringBase<char>& startPath = mRoot->getName();
    // The separator test keeps out names that merely start alike: with start path "data",
    // "data\a.txt" is inside, "database\a.txt" is not. Equal prefixes mean that iPath is at least
    // that long, so the index reaches its terminator at worst.
    return std::strncmp(iPath, startPath.c_str(), startPath.size()) == 0 && iPath[startPath.size()] == '\\';
}

const Directory* BigFile::walk(const StringBase<char>& iPath, StringBase<char>& oRest) const {
    if (!isPathInside(iPath.c_str())) {
        return nullptr;
    }
    const Directory* directory = mRoot.get();
    oRest = iPath.substr(mRoot->getName().size() + 1).c_str();
    for (std::size_t separator = oRest.find('\\'); directory != nullptr && separator != StringBase<char>::npos;
         separator = oRest.find('\\')) {
        directory = directory->findDirectory(oRest.substr(0, separator).c_str());
        oRest = oRest.substr(separator + 1).c_str();
    }
    return directory;
}

const FileInfo* BigFile::findFile(const char* const iPath) const {
    StringBase<char> name;
    const Directory* const directory = walk(iPath, name);
    return directory != nullptr ? directory->findFile(name) : nullptr;
}

MemoryFile* BigFile::getFile(const char* const iPath) const {
    KIT_ASSERT(mMode == BFM_READ);
    const FileInfo* const fi = findFile(iPath);
    if (fi == nullptr) {
        KIT_LOG(LOG_KIND_ERROR, "BigFile::getFile", "!fi");
        return nullptr;
    }
    // The cast holds because read mode always stores a StreamFileR; create stores a StreamFileW.
    auto& file = static_cast<StreamFileR&>(*mFile.get());
    const std::uint32_t dataSize = file.getSize() - mHeaderSize;
    // Subtracting avoids the 32-bit wrap that offset + size could have. With 1000 data bytes,
    // offset 900 and size 200, only 100 bytes remain and the file is refused.
    if (fi->getOffset() > dataSize || fi->getSize() > dataSize - fi->getOffset()) {
        KIT_LOG(LOG_KIND_ERROR, "BigFile::getFile",
                (StringBase<char>("Fichier hors de l'archive : ") << iPath).c_str());
        return nullptr;
    }
    if (file.seek(mHeaderSize + fi->getOffset()) != ERROR_OK) {
        KIT_LOG(LOG_KIND_ERROR, "BigFile::getFile", "mFile->seek(mHeaderSize + fi->getOffset())) != ERROR_OK)");
        return nullptr;
    }
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[fi->getSize()]);
    // Reads at most kPieceSize bytes at a time: 40000 bytes come as 16384, 16384 and 7232. An
    // empty file skips the loop and yields an empty memory file.
    for (std::uint32_t done = 0; done < fi->getSize();) {
        const std::uint32_t read = std::min(kPieceSize, fi->getSize() - done);
        if (file.readPrimitiveBuffer(buffer.get() + done, read) != ERROR_OK) {
            KIT_LOG(LOG_KIND_ERROR, "BigFile::getFile",
                    "if((err = mFile->readPrimitiveBuffer(bufferAct, read)) != ERROR_OK)");
            return nullptr;
        }
        done += read;
    }
    return new MemoryFile(std::move(buffer), fi->getSize());
}

const Directory* BigFile::getDirectory(const char* const iPath) const {
    KIT_ASSERT(mMode == BFM_READ);
    StringBase<char> path = iPath;
    if (path.empty() || path.back() != '\\') {
        path << "\\";
    }
    StringBase<char> rest;
    const Directory* const directory = walk(path, rest);
    return rest.empty() ? directory : nullptr;
}

bool BigFile::fileExists(const char* const iPath) const {
    return findFile(iPath) != nullptr;
}

bool BigFile::directoryExists(const char* const iPath) const {
    return getDirectory(iPath) != nullptr;
}
