#pragma once
// The folder walks of the save data: the space its files take and the removal of a folder tree.

#include "win32/Directory.h"

#include <cstdint>

namespace ts::nvram {

// A date of a save file in local time; all zero when the file time cannot be told as a date.
struct FileDate {
    std::uint8_t second;
    std::uint8_t minute;
    std::uint8_t hour;
    std::uint8_t day;
    std::uint8_t month;
    std::uint8_t unused;
    std::uint16_t year;
};

struct FileInfo {
    FileDate creation;
    FileDate lastWrite;
};

// The size of a file a folder walk found, and its dates.
std::uint64_t ListedFileSize(const WIN32_FIND_DATAA& entry, FileInfo* outInfo);

// "." or "..", which every listing may hold, anywhere in its order.
bool IsOwnEntry(const char* name);

// The sizes of every file below folder, added up through its subfolders. False when the folder
// cannot be listed, or when it holds so many entries (links looping back included) that the walk
// gives up.
bool CountUsedSpace(const char* folder, std::uint64_t* outUsed);
// Removes path and everything below it. A link is removed itself, never followed, so nothing
// outside the tree is touched. False when something is left.
bool DeleteTree(const char* path);

} // namespace ts::nvram
