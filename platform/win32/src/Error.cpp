#include "win32/Error.h"

#include "PosixError.h"

#include <cerrno>

namespace {

thread_local DWORD gLastError = NO_ERROR;

} // namespace

DWORD GetLastError() {
    return gLastError;
}

void SetLastError(const DWORD error) {
    gLastError = error;
}

DWORD win32::ErrorFromErrno(const int error) {
    switch (error) {
    case 0:
        return NO_ERROR;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case EBADF:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    default:
        return ERROR_GEN_FAILURE;
    }
}

BOOL win32::FailFromErrno() {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
}
