#include "win32/Directory.h"

#include "FileTimeUnits.h"
#include "Handle.h"
#include "Path.h"
#include "PosixError.h"
#include "win32/Error.h"
#include "win32/File.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fnmatch.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct FindObject : win32::HandleObject {
    static constexpr win32::HandleKind kKind = win32::HandleKind::Find;
    FindObject() : HandleObject(kKind) {}
    std::string folder;
    std::vector<std::string> names;
    std::size_t next = 0;
};

// The order NTFS lists a folder in starts with its own two entries.
bool ListedBefore(const std::string& a, const std::string& b) {
    const auto rank = [](const std::string& name) { return name == "." ? 0 : name == ".." ? 1 : 2; };
    if (rank(a) != rank(b)) {
        return rank(a) < rank(b);
    }
    return a < b;
}

FILETIME FileTimeOf(const timespec& time) {
    const auto intervals = static_cast<std::uint64_t>(
        (time.tv_sec + win32::kSecondsFrom1601To1970) * win32::kIntervalsPerSecond + time.tv_nsec / 100);
    return {static_cast<DWORD>(intervals), static_cast<DWORD>(intervals >> 32)};
}

// Fills data with the next entry that still exists; false at the end of the listing.
bool NextEntry(FindObject& find, WIN32_FIND_DATAA& data) {
    while (find.next < find.names.size()) {
        const std::string& name = find.names[find.next++];
        struct stat status {};
        if (stat((find.folder + '/' + name).c_str(), &status) != 0 || name.size() >= sizeof(data.cFileName)) {
            continue;
        }
        data = {};
        data.dwFileAttributes = S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
        data.ftCreationTime = FileTimeOf(status.st_ctim);
        data.ftLastAccessTime = FileTimeOf(status.st_atim);
        data.ftLastWriteTime = FileTimeOf(status.st_mtim);
        const auto size = S_ISDIR(status.st_mode) ? 0 : static_cast<std::uint64_t>(status.st_size);
        data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        data.nFileSizeLow = static_cast<DWORD>(size);
        std::memcpy(data.cFileName, name.c_str(), name.size() + 1);
        return true;
    }
    return false;
}

} // namespace

HANDLE FindFirstFileA(const LPCSTR fileName, WIN32_FIND_DATAA* const findFileData) {
    win32::PosixPath path;
    if (!win32::ToPosixPath(fileName, path)) {
        return INVALID_HANDLE_VALUE;
    }
    if (findFileData == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    char* const slash = std::strrchr(path, '/');
    auto* const find = new FindObject;
    find->folder = slash == nullptr ? "." : slash == path ? "/" : std::string(path, slash);
    const char* const pattern = slash == nullptr ? path : slash + 1;
    const bool everything = std::strcmp(pattern, "*.*") == 0;
    DIR* const folder = opendir(find->folder.c_str());
    if (folder == nullptr) {
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : win32::ErrorFromErrno(errno));
        delete find;
        return INVALID_HANDLE_VALUE;
    }
    while (const dirent* const entry = readdir(folder)) {
        if (everything || fnmatch(pattern, entry->d_name, FNM_NOESCAPE) == 0) {
            find->names.emplace_back(entry->d_name);
        }
    }
    closedir(folder);
    std::sort(find->names.begin(), find->names.end(), ListedBefore);
    if (!NextEntry(*find, *findFileData)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        delete find;
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(NO_ERROR);
    return win32::OpenHandle(find);
}

BOOL FindNextFileA(const HANDLE findFile, WIN32_FIND_DATAA* const findFileData) {
    FindObject* const find = win32::FindHandleAs<FindObject>(findFile);
    if (find == nullptr) {
        return FALSE;
    }
    if (findFileData == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!NextEntry(*find, *findFileData)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

BOOL FindClose(const HANDLE findFile) {
    return win32::CloseHandleOf(findFile, win32::HandleKind::Find) ? TRUE : FALSE;
}

BOOL CreateDirectoryA(const LPCSTR pathName, SECURITY_ATTRIBUTES* /*security*/) {
    win32::PosixPath path;
    if (!win32::ToPosixPath(pathName, path)) {
        return FALSE;
    }
    if (mkdir(path, 0777) == 0) {
        return TRUE;
    }
    if (errno == EEXIST || errno == ENOENT) {
        SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    return win32::FailFromErrno();
}

BOOL RemoveDirectoryA(const LPCSTR pathName) {
    win32::PosixPath path;
    if (!win32::ToPosixPath(pathName, path)) {
        return FALSE;
    }
    return rmdir(path) == 0 ? TRUE : win32::FailFromErrno();
}
