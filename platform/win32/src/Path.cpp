#include "Path.h"

#include "win32/Error.h"

#include <cstring>

bool win32::ToPosixPath(const char* path, PosixPath& out) {
    if (path == nullptr || path[0] == '\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    if (path[0] == '.' && path[1] == '\\') {
        path += 2;
    }
    if (path[0] == '\0') {
        path = ".";
    }
    const std::size_t length = std::strlen(path);
    if (length >= sizeof(out)) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    for (std::size_t i = 0; i <= length; ++i) {
        out[i] = path[i] == '\\' ? '/' : path[i];
    }
    return true;
}
