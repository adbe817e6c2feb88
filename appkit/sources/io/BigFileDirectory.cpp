/*
 * Builds, stores and searches the directory tree of a big file. When an archive is made, fill
 * lists the source and gives each file its offset, serialize writes the tree, and saveFiles copies
 * the bytes. fill and saveFiles must visit files in the same order, subdirectories before a
 * directory's own files, since the offsets are running sums of the sizes met so far. When an
 * archive is read, serialize rebuilds the tree and the find methods search one level of it.
 */
#include "BigFileDirectory.h"

#include "ArchiveFiles.h"
#include "BigFile.h"
#include "LocalFiles.h"
#include "Serialize.h"
#include "StreamFileR.h"
#include "StreamGenericW.h"

#include "utils/Assert.h"
#include "utils/StringHelpers.h"

#include <algorithm>
#include <limits>

namespace {

// Deeper trees come only from a damaged or forged header.
constexpr int kMaxDepth = 256;

StringBase<char> Below(const StringBase<char>& iFolder, const StringBase<char>& iName) {
    StringBase<char> path = iFolder;
    path << "\\" << iName.c_str();
    return path;
}

// The working folder's listing when the folder is there, else the resource archive's.
bool ListSourceFolder(const StringBase<char>& iFolder, std::vector<StringBase<char>>& oFolders,
                      std::vector<StringBase<char>>& oFiles) {
    return ListLocalFolder(iFolder.c_str(), oFolders, oFiles) || ListArchiveFolder(iFolder.c_str(), oFolders, oFiles);
}

// Folders of the resource archive have no real path, and no links either.
bool IsOnTheWay(const std::string& iRealFolder, const std::vector<std::string>& iOnTheWay) {
    return !iRealFolder.empty() && std::find(iOnTheWay.begin(), iOnTheWay.end(), iRealFolder) != iOnTheWay.end();
}

bool IsFiltered(const StringBase<char>& iName, const std::vector<StringBase<char>>& iFilters) {
    const char* const extension = GetFileExtension(iName.c_str());
    // A file without extension is kept, even if a filter "*" has left an empty string in the list.
    return extension[0] != '\0' && findStringInVector(iFilters, extension) != -1;
}

} // namespace

FileInfo::FileInfo(const char* const iName, const std::uint32_t iOffset, const std::uint32_t iSize)
    : mName(iName), mOffset(iOffset), mSize(iSize) {}

// The same code reads and writes, depending on the stream, so the order of these fields is the
// file format in both directions.
int FileInfo::serialize(StreamGeneric& ioStream) {
    int err = ioStream.serializeStringWordLengthImpl(mName);
    if (err == ERROR_OK) {
        err = ioStream & mOffset;
    }
    if (err == ERROR_OK) {
        err = ioStream & mSize;
    }
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "FileInfo::serialize");
    }
    return err;
}

int Directory::serialize(StreamGeneric& ioStream) {
    return serialize(ioStream, 0);
}

int Directory::serialize(StreamGeneric& ioStream, const int iDepth) {
    // The root has depth 0, so depths 0 to 255 pass and a directory at 256 fails before its name
    // is handled. This bounds the recursion, and it applies to writing as well as reading.
    int err = iDepth < kMaxDepth ? ioStream.serializeStringWordLengthImpl(mName) : ERROR_FILEIO_INVALIDFILE;
    if (err == ERROR_OK) {
        err = serialize16BitLength(ioStream, mDirectories,
                                   [&](Directory& ioDirectory) { return ioDirectory.serialize(ioStream, iDepth + 1); });
    }
    if (err == ERROR_OK) {
        err = serialize16BitLength(ioStream, mFiles, [&](FileInfo& ioFile) { return ioFile.serialize(ioStream); });
    }
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "Directory::serialize");
    }
    return err;
}

int Directory::fill(const StringBase<char>& iFolder, const std::vector<StringBase<char>>& iFilters,
                    std::uint32_t& ioRunningOffset) {
    std::vector<std::string> onTheWay;
    return fill(iFolder, iFilters, ioRunningOffset, onTheWay);
}

int Directory::fill(const StringBase<char>& iFolder, const std::vector<StringBase<char>>& iFilters,
                    std::uint32_t& ioRunningOffset, std::vector<std::string>& ioOnTheWay) {
    std::vector<StringBase<char>> folders;
    std::vector<StringBase<char>> files;
    if (!ListSourceFolder(iFolder, folders, files)) {
        KIT_LOG(LOG_KIND_ERROR, "Directory::fill",
                (StringBase<char>("Dossier introuvable : ") << iFolder.c_str()).c_str());
        return ERROR_FILEIO_FILENOTFOUND;
    }
    // Adds this folder before its subfolders are looked at, so that a link back to it is
    // recognised. If "src\a\loop" links to "src", its real path is already in the list and it is
    // skipped.
    ioOnTheWay.push_back(RealLocalFolder(iFolder.c_str()));
    for (const StringBase<char>& name : folders) {
        if (name == "." || name == "..") {
            continue;
        }
        const StringBase<char> folder = Below(iFolder, name);
        if (IsOnTheWay(RealLocalFolder(folder.c_str()), ioOnTheWay)) {
            KIT_LOG(LOG_KIND_WARNING, "Directory::fill",
                    (StringBase<char>("Lien vers un dossier du chemin, non suivi : ") << folder.c_str()).c_str());
            continue;
        }
        mDirectories.push_back(std::make_unique<Directory>(name.c_str()));
        // The running offset is shared by reference, so files below come first. A subfolder with
        // files of 100 and 50 bytes, then a file of 30 here, gives offsets 0, 100 and 150, and
        // leaves 180.
        const int err = mDirectories.back()->fill(folder, iFilters, ioRunningOffset, ioOnTheWay);
        if (err != ERROR_OK) {
            return err;
        }
    }
    // The list holds only the folders above the one being walked. If finished folders stayed in
    // it, a link to a sibling would be taken for a loop and left out; as it is, such a link is
    // followed and its files are stored again.
    ioOnTheWay.pop_back();
    for (const StringBase<char>& name : files) {
        if (IsFiltered(name, iFilters)) {
            continue;
        }
        StreamFileR source(Below(iFolder, name).c_str(), 0, false);
        int err = source.openAsRead();
        // Keeps the sum of sizes within 32 bits without overflowing in the test: at a running
        // offset of 4294967000, a file of 295 bytes still fits and one of 296 is refused.
        if (err == ERROR_OK && source.getSize() > std::numeric_limits<std::uint32_t>::max() - ioRunningOffset) {
            err = ERROR_INVALID;
        }
        if (err != ERROR_OK) {
            KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "Directory::fill");
            return err;
        }
        mFiles.push_back(std::make_unique<FileInfo>(name.c_str(), ioRunningOffset, source.getSize()));
        ioRunningOffset += source.getSize();
    }
    return ERROR_OK;
}

int Directory::saveFiles(const BigFile& iBigFile, StreamGenericW& ioFile, const StringBase<char>& iFolder) const {
    for (const std::unique_ptr<Directory>& directory : mDirectories) {
        // Only names below the root are added to the path. The root's own name is the archive's
        // start path, not a source folder, so the first call receives the source folder itself.
        const int err = directory->saveFiles(iBigFile, ioFile, Below(iFolder, directory->getName()));
        if (err != ERROR_OK) {
            return err;
        }
    }
    for (const std::unique_ptr<FileInfo>& file : mFiles) {
        // Checks that the walk follows the order in which fill gave out offsets, as the bytes are
        // simply appended.
        KIT_ASSERT(iBigFile.getHeaderSize() + file->getOffset() == ioFile.getOffset());
        StreamFileR source(Below(iFolder, file->getName()).c_str(), 0, false);
        int err = source.openAsRead();
        // The header with the old size is already written, so a source file that changed length
        // since fill ends the save; otherwise the offsets of later files would be wrong.
        if (err == ERROR_OK && source.getSize() != file->getSize()) {
            err = ERROR_FILEIO_READERROR;
        }
        std::vector<std::uint8_t> bytes(file->getSize());
        if (err == ERROR_OK) {
            err = source.readPrimitiveBuffer(bytes.data(), file->getSize());
        }
        if (err == ERROR_OK) {
            err = ioFile.writePrimitiveBuffer(bytes.data(), file->getSize());
        }
        if (err != ERROR_OK) {
            KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "Directory::saveFiles");
            return err;
        }
        KIT_ASSERT(iBigFile.getHeaderSize() + file->getOffset() + file->getSize() == ioFile.getOffset());
    }
    return ERROR_OK;
}

// Returns a pointer into the tree, valid while the tree lives; the caller must not delete it.
const Directory* Directory::findDirectory(const StringBase<char>& iName) const {
    for (const std::unique_ptr<Directory>& directory : mDirectories) {
        if (directory->getName() == iName) {
            return directory.get();
        }
    }
    return nullptr;
}

// Compares names in list order, so a look-up takes time in proportion to the directory's files.
const FileInfo* Directory::findFile(const StringBase<char>& iName) const {
    for (const std::unique_ptr<FileInfo>& file : mFiles) {
        if (file->getName() == iName) {
            return file.get();
        }
    }
    return nullptr;
}
