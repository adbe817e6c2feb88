#include "win32/File.h"

#include "Handle.h"
#include "Path.h"
#include "PosixError.h"
#include "RegularFile.h"
#include "win32/Error.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FileObject : win32::HandleObject {
    static constexpr win32::HandleKind kKind = win32::HandleKind::File;
    explicit FileObject(const int descriptor) : HandleObject(kKind), descriptor(descriptor) {}
    ~FileObject() override { close(descriptor); }
    const int descriptor;
};

int AccessFlags(const DWORD desiredAccess) {
    const bool reads = (desiredAccess & GENERIC_READ) != 0;
    const bool writes = (desiredAccess & GENERIC_WRITE) != 0;
    if (reads && writes) {
        return O_RDWR;
    }
    return writes ? O_WRONLY : O_RDONLY;
}

// The descriptor, or -1 with errno set; existed tells whether OPEN_ALWAYS or CREATE_ALWAYS
// found the file already there.
int OpenDescriptor(const char* const path, const int access, const DWORD disposition, bool& existed) {
    constexpr mode_t kMode = 0666;
    // Non-blocking until the caller has seen what it opened: a FIFO would block the open.
    const int flags = access | O_CLOEXEC | O_NONBLOCK;
    existed = false;
    switch (disposition) {
    case CREATE_NEW:
        return open(path, flags | O_CREAT | O_EXCL, kMode);
    case OPEN_EXISTING:
        return open(path, flags);
    case TRUNCATE_EXISTING:
        return open(path, flags | O_TRUNC);
    case OPEN_ALWAYS:
    case CREATE_ALWAYS: {
        const int created = open(path, flags | O_CREAT | O_EXCL, kMode);
        if (created >= 0 || errno != EEXIST) {
            return created;
        }
        existed = true;
        return open(path, flags | (disposition == CREATE_ALWAYS ? O_TRUNC : 0));
    }
    default:
        errno = EINVAL;
        return -1;
    }
}

FileObject* FileOf(const HANDLE handle) {
    return win32::FindHandleAs<FileObject>(handle);
}

} // namespace

HANDLE CreateFileA(const LPCSTR fileName, const DWORD desiredAccess, DWORD /*shareMode*/,
                   SECURITY_ATTRIBUTES* /*security*/, const DWORD creationDisposition, DWORD /*flagsAndAttributes*/,
                   HANDLE /*templateFile*/) {
    win32::PosixPath path;
    if (!win32::ToPosixPath(fileName, path)) {
        return INVALID_HANDLE_VALUE;
    }
    bool existed = false;
    const int descriptor = OpenDescriptor(path, AccessFlags(desiredAccess), creationDisposition, existed);
    if (descriptor < 0) {
        win32::FailFromErrno();
        return INVALID_HANDLE_VALUE;
    }
    if (!win32::KeepIfRegularFile(descriptor)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(existed ? ERROR_ALREADY_EXISTS : NO_ERROR);
    return win32::OpenHandle(new FileObject(descriptor));
}

BOOL ReadFile(const HANDLE file, void* const buffer, const DWORD bytesToRead, DWORD* const bytesRead,
              OVERLAPPED* const overlapped) {
    if (bytesRead != nullptr) {
        *bytesRead = 0;
    }
    const FileObject* const object = FileOf(file);
    if (object == nullptr) {
        return FALSE;
    }
    if (overlapped != nullptr || (buffer == nullptr && bytesToRead != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD done = 0;
    while (done < bytesToRead) {
        const ssize_t got = read(object->descriptor, static_cast<char*>(buffer) + done, bytesToRead - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return win32::FailFromErrno();
        }
        if (got == 0) {
            break;
        }
        done += static_cast<DWORD>(got);
        if (bytesRead != nullptr) {
            *bytesRead = done;
        }
    }
    SetLastError(NO_ERROR);
    return TRUE;
}

BOOL WriteFile(const HANDLE file, const void* const buffer, const DWORD bytesToWrite, DWORD* const bytesWritten,
               OVERLAPPED* const overlapped) {
    if (bytesWritten != nullptr) {
        *bytesWritten = 0;
    }
    const FileObject* const object = FileOf(file);
    if (object == nullptr) {
        return FALSE;
    }
    if (overlapped != nullptr || (buffer == nullptr && bytesToWrite != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD done = 0;
    while (done < bytesToWrite) {
        const ssize_t put = write(object->descriptor, static_cast<const char*>(buffer) + done, bytesToWrite - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put < 0) {
            return win32::FailFromErrno();
        }
        if (put == 0) {
            SetLastError(ERROR_DISK_FULL);
            return FALSE;
        }
        done += static_cast<DWORD>(put);
        if (bytesWritten != nullptr) {
            *bytesWritten = done;
        }
    }
    SetLastError(NO_ERROR);
    return TRUE;
}

DWORD SetFilePointer(const HANDLE file, const LONG distanceToMove, LONG* const distanceToMoveHigh,
                     const DWORD moveMethod) {
    const FileObject* const object = FileOf(file);
    if (object == nullptr) {
        return INVALID_SET_FILE_POINTER;
    }
    int whence = SEEK_SET;
    switch (moveMethod) {
    case FILE_BEGIN:
        break;
    case FILE_CURRENT:
        whence = SEEK_CUR;
        break;
    case FILE_END:
        whence = SEEK_END;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    const std::int64_t distance =
        distanceToMoveHigh != nullptr
            ? static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<DWORD>(*distanceToMoveHigh)) << 32) |
                                        static_cast<DWORD>(distanceToMove))
            : std::int64_t{distanceToMove};
    // The base is found without moving, so a refused move leaves the position as it was.
    off_t base = 0;
    if (whence == SEEK_CUR) {
        base = lseek(object->descriptor, 0, SEEK_CUR);
    } else if (whence == SEEK_END) {
        struct stat status {};
        base = fstat(object->descriptor, &status) == 0 ? status.st_size : -1;
    }
    if (base < 0) {
        win32::FailFromErrno();
        return INVALID_SET_FILE_POINTER;
    }
    const std::int64_t position = static_cast<std::int64_t>(base) + distance;
    if (position < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceToMoveHigh == nullptr && position > std::int64_t{0xFFFFFFFF}) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (lseek(object->descriptor, static_cast<off_t>(position), SEEK_SET) < 0) {
        win32::FailFromErrno();
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceToMoveHigh != nullptr) {
        *distanceToMoveHigh = static_cast<LONG>(static_cast<std::uint64_t>(position) >> 32);
    }
    SetLastError(NO_ERROR);
    return static_cast<DWORD>(position);
}

DWORD GetFileSize(const HANDLE file, DWORD* const fileSizeHigh) {
    const FileObject* const object = FileOf(file);
    if (object == nullptr) {
        return INVALID_FILE_SIZE;
    }
    struct stat status {};
    if (fstat(object->descriptor, &status) != 0) {
        win32::FailFromErrno();
        return INVALID_FILE_SIZE;
    }
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (fileSizeHigh != nullptr) {
        *fileSizeHigh = static_cast<DWORD>(size >> 32);
    }
    SetLastError(NO_ERROR);
    return static_cast<DWORD>(size);
}

BOOL CloseHandle(const HANDLE object) {
    return win32::CloseHandleOf(object, win32::HandleKind::File) ? TRUE : FALSE;
}

BOOL DeleteFileA(const LPCSTR fileName) {
    win32::PosixPath path;
    if (!win32::ToPosixPath(fileName, path)) {
        return FALSE;
    }
    struct stat status {};
    if (lstat(path, &status) == 0 && S_ISDIR(status.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return unlink(path) == 0 ? TRUE : win32::FailFromErrno();
}
