#pragma once
// Directories and directory listings, with paths spelled as in win32/File.h. A listing matches
// the last part of the pattern with '*' and '?' (case-sensitive; "*.*" matches every name) and
// returns "." and ".." first when they match, then the other names in byte order.

#include "FileTime.h"
#include "Types.h"

struct SECURITY_ATTRIBUTES;

constexpr DWORD MAX_PATH = 260;

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    char cFileName[MAX_PATH];
    char cAlternateFileName[14];
};

// A folder that does not exist gives ERROR_PATH_NOT_FOUND, no matching name ERROR_FILE_NOT_FOUND.
HANDLE FindFirstFileA(LPCSTR fileName, WIN32_FIND_DATAA* findFileData);
// The end of the listing gives FALSE with ERROR_NO_MORE_FILES.
BOOL FindNextFileA(HANDLE findFile, WIN32_FIND_DATAA* findFileData);
BOOL FindClose(HANDLE findFile);

// An existing directory gives ERROR_ALREADY_EXISTS, a missing parent ERROR_PATH_NOT_FOUND.
BOOL CreateDirectoryA(LPCSTR pathName, SECURITY_ATTRIBUTES* security);
// Only an empty directory can be removed (ERROR_DIR_NOT_EMPTY otherwise).
BOOL RemoveDirectoryA(LPCSTR pathName);
