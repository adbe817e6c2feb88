#pragma once
// An archive of a folder tree: the serialized directory tree (the header) followed by the bytes of
// every file. Paths are looked up byte for byte, with '\' between folders, below the start path,
// which is the root directory's name.

#include "BigFileDirectory.h"
#include "MemoryFile.h"
#include "StreamGeneric.h"

#include "utils/OwnedPtr.h"

enum BigFileMode : int {
    BFM_NONE = 0,
    BFM_READ = 1,
    BFM_CREATE = 2,
};

class BigFile {
public:
    // Reads the header; the archive stays open until the big file goes.
    int open(const char* iPath);
    // Writes an archive of the source folder under the start path, leaving out the files whose
    // extension a filter ("*.tmp") names; the archive file stays open until the big file goes.
    int create(const char* iOutputPath, const char* iSourceFolder, const char* iStartPath,
               const std::vector<StringBase<char>>& iFilters);

    // A new memory file owned by the caller; null when the archive does not hold the file or its
    // bytes lie outside the archive.
    MemoryFile* getFile(const char* iPath) const;
    // The start path, with or without its final '\', gives the root.
    const Directory* getDirectory(const char* iPath) const;
    bool fileExists(const char* iPath) const;
    bool directoryExists(const char* iPath) const;
    // The path begins with the start path followed by '\'.
    bool isPathInside(const char* iPath) const;

    std::uint32_t getHeaderSize() const { return mHeaderSize; }
    // A missing file below the start path is missing, not looked for elsewhere.
    bool isExclusive() const { return mExclusive; }

private:
    // The directory reached by the folders of the path below the start path; oRest is the last part.
    const Directory* walk(const StringBase<char>& iPath, StringBase<char>& oRest) const;
    const FileInfo* findFile(const char* iPath) const;

    OwnedPtr<Directory> mRoot;
    int mMode = BFM_NONE;
    std::uint32_t mHeaderSize = 0;
    std::vector<StringBase<char>> mFilters;
    OwnedPtr<StreamGeneric> mFile;
    const bool mExclusive = true;
};
