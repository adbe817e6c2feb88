#pragma once
// Files through handles, over POSIX descriptors. Paths are spelled as on Windows: '\' separates
// folders and a leading ".\" is dropped; names are case-sensitive. Share modes are accepted and
// not enforced. Only synchronous calls exist: an OVERLAPPED argument must be null.

#include "Types.h"

struct SECURITY_ATTRIBUTES;
struct OVERLAPPED;

inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;

constexpr DWORD FILE_SHARE_READ = 0x00000001;
constexpr DWORD FILE_SHARE_WRITE = 0x00000002;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;

constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;

// A directory cannot be opened as a file (ERROR_ACCESS_DENIED). On success the last error is
// ERROR_ALREADY_EXISTS when CREATE_ALWAYS or OPEN_ALWAYS found the file, otherwise NO_ERROR.
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, SECURITY_ATTRIBUTES* security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
// Reads until the count or the end of the file: fewer bytes at the end is a success.
BOOL ReadFile(HANDLE file, void* buffer, DWORD bytesToRead, DWORD* bytesRead, OVERLAPPED* overlapped);
// A write that stops short (a full disk) fails; bytesWritten tells how much was written.
BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten, OVERLAPPED* overlapped);
// With distanceToMoveHigh the distance is 64-bit (high word there, low word unsigned) and the
// high word of the new position is written back; without it the distance is a signed 32-bit
// value and a position beyond 32 bits fails. Success sets the last error to NO_ERROR.
DWORD SetFilePointer(HANDLE file, LONG distanceToMove, LONG* distanceToMoveHigh, DWORD moveMethod);
// Success sets the last error to NO_ERROR, so a size whose low word is INVALID_FILE_SIZE can be
// told from a failure.
DWORD GetFileSize(HANDLE file, DWORD* fileSizeHigh);
BOOL CloseHandle(HANDLE object);
// A directory cannot be deleted as a file (ERROR_ACCESS_DENIED).
BOOL DeleteFileA(LPCSTR fileName);
