#include "TsCore_NVRamFolder.h"

#include "win32/Error.h"
#include "win32/File.h"

#include <cstdio>
#include <cstring>

namespace ts::nvram {

namespace {

// Bounds a walk over a tree whose links loop back into it.
constexpr int kWalkBudget = 4096;

FileDate LocalDateOf(const FILETIME& time) {
    FILETIME local{};
    SYSTEMTIME date{};
    if (FileTimeToLocalFileTime(&time, &local) == FALSE || FileTimeToSystemTime(&local, &date) == FALSE) {
        return {};
    }
    return {static_cast<std::uint8_t>(date.wSecond),
            static_cast<std::uint8_t>(date.wMinute),
            static_cast<std::uint8_t>(date.wHour),
            static_cast<std::uint8_t>(date.wDay),
            static_cast<std::uint8_t>(date.wMonth),
            0,
            date.wYear};
}

bool JoinPath(char (&out)[MAX_PATH], const char* const folder, const char* const name) {
    const int length = std::snprintf(out, sizeof(out), "%s\\%s", folder, name);
    return length > 0 && static_cast<std::size_t>(length) < sizeof(out);
}

// Calls visit(path, entry) for each entry of folder other than its own two, whatever order the
// listing comes in. False when the folder cannot be listed, a path does not fit, or a visit fails;
// the other entries are still visited.
template <typename Visit> bool ForEachEntry(const char* const folder, const Visit& visit) {
    char pattern[MAX_PATH];
    if (!JoinPath(pattern, folder, "*")) {
        return false;
    }
    WIN32_FIND_DATAA entry{};
    const HANDLE find = FindFirstFileA(pattern, &entry);
    if (find == INVALID_HANDLE_VALUE) {
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    }
    bool ok = true;
    do {
        if (IsOwnEntry(entry.cFileName)) {
            continue;
        }
        char path[MAX_PATH];
        ok = JoinPath(path, folder, entry.cFileName) && visit(path, entry) && ok;
    } while (FindNextFileA(find, &entry) != FALSE);
    FindClose(find);
    return ok;
}

bool CountBelow(const char* const folder, std::uint64_t& used, int& budget) {
    return ForEachEntry(folder, [&](const char* const path, const WIN32_FIND_DATAA& entry) {
        if (--budget < 0) {
            return false;
        }
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return CountBelow(path, used, budget);
        }
        FileInfo info;
        used += ListedFileSize(entry, &info);
        return true;
    });
}

} // namespace

std::uint64_t ListedFileSize(const WIN32_FIND_DATAA& entry, FileInfo* const outInfo) {
    *outInfo = {LocalDateOf(entry.ftCreationTime), LocalDateOf(entry.ftLastWriteTime)};
    return (static_cast<std::uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
}

bool IsOwnEntry(const char* const name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

bool CountUsedSpace(const char* const folder, std::uint64_t* const outUsed) {
    std::uint64_t used = 0;
    int budget = kWalkBudget;
    if (!CountBelow(folder, used, budget)) {
        return false;
    }
    *outUsed = used;
    return true;
}

bool DeleteTree(const char* const path) {
    // A file, or a link to a folder, goes at once; only a real folder fails here and is walked.
    if (DeleteFileA(path) != FALSE) {
        return true;
    }
    if (GetLastError() != ERROR_ACCESS_DENIED) {
        return false;
    }
    const bool emptied =
        ForEachEntry(path, [](const char* const child, const WIN32_FIND_DATAA&) { return DeleteTree(child); });
    return RemoveDirectoryA(path) != FALSE && emptied;
}

} // namespace ts::nvram
