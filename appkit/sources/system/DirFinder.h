#pragma once
// Lists one level of the resource archive's name table below a path pattern ("folder\*"):
// subdirectories first, then files. "." and ".." never appear.

#include "utils/StringBase.h"

#include <cstdint>
#include <vector>

class DirFinder {
public:
    // The pattern is a path followed by '*'; a second '*' is a programming error.
    void open(const char* iPattern);
    // Moves to the next entry: true while there is one.
    bool next();
    const char* getName() const;
    bool isDirectory() const;
    // The file's size as the archive records it; 0 for a directory.
    std::uint32_t getFileSize() const;

private:
    std::vector<StringBase<char>> mDirs;
    std::vector<StringBase<char>> mFiles;
    std::vector<std::uint32_t> mFileSizes;
    int mIndex = -1;
};
