#pragma once
// The directory tree of a big file: each directory holds its subdirectories and its files; a file
// is known by its name, the offset of its bytes in the data area and their count.

#include "utils/StringBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BigFile;
class StreamGeneric;
class StreamGenericW;

class FileInfo {
public:
    FileInfo() = default;
    FileInfo(const char* iName, std::uint32_t iOffset, std::uint32_t iSize);

    // Name (16-bit length), offset and size.
    int serialize(StreamGeneric& ioStream);

    const StringBase<char>& getName() const { return mName; }
    std::uint32_t getOffset() const { return mOffset; }
    std::uint32_t getSize() const { return mSize; }

private:
    StringBase<char> mName;
    std::uint32_t mOffset = 0;
    std::uint32_t mSize = 0;
};

class Directory {
public:
    explicit Directory(const char* iName = "") : mName(iName) {}

    // Name (16-bit length), the subdirectories, then the files, each list with a 16-bit count. A
    // tree nested deeper than any real folder tree is refused when reading.
    int serialize(StreamGeneric& ioStream);

    // Lists the source folder: its subfolders first (recursively), then its files whose extension
    // matches no filter; each file's size comes from loading it, its offset from the running one.
    // A link to a folder on the way down, which would be walked for ever, is left out with a
    // warning.
    int fill(const StringBase<char>& iFolder, const std::vector<StringBase<char>>& iFilters,
             std::uint32_t& ioRunningOffset);
    // Writes the files' bytes in the order of their offsets.
    int saveFiles(const BigFile& iBigFile, StreamGenericW& ioFile, const StringBase<char>& iFolder) const;

    // The first element of that name, or null.
    const Directory* findDirectory(const StringBase<char>& iName) const;
    const FileInfo* findFile(const StringBase<char>& iName) const;

    const StringBase<char>& getName() const { return mName; }
    const std::vector<std::unique_ptr<Directory>>& getDirectories() const { return mDirectories; }
    const std::vector<std::unique_ptr<FileInfo>>& getFiles() const { return mFiles; }

private:
    int serialize(StreamGeneric& ioStream, int iDepth);
    // ioOnTheWay: the real paths of the folders from the source folder down to this one's parent.
    int fill(const StringBase<char>& iFolder, const std::vector<StringBase<char>>& iFilters,
             std::uint32_t& ioRunningOffset, std::vector<std::string>& ioOnTheWay);

    std::vector<std::unique_ptr<Directory>> mDirectories;
    std::vector<std::unique_ptr<FileInfo>> mFiles;
    StringBase<char> mName;
};
