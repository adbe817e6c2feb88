#include "win32/Stdio.h"

#include "Path.h"
#include "RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The open flags of an fopen mode ("r", "w" or "a", then '+' and 'b' in any order); -1 for
// another mode.
int OpenFlags(const char* const mode) {
    int flags = 0;
    switch (mode[0]) {
    case 'r':
        flags = O_RDONLY;
        break;
    case 'w':
        flags = O_WRONLY | O_CREAT | O_TRUNC;
        break;
    case 'a':
        flags = O_WRONLY | O_CREAT | O_APPEND;
        break;
    default:
        return -1;
    }
    if (std::strchr(mode, '+') != nullptr) {
        flags = (flags & ~O_WRONLY) | O_RDWR;
    }
    return flags | O_CLOEXEC | O_NONBLOCK;
}

} // namespace

std::FILE* win32::fopen(const char* const path, const char* const mode) {
    PosixPath posixPath;
    if (mode == nullptr || !ToPosixPath(path, posixPath)) {
        return nullptr;
    }
    const int flags = OpenFlags(mode);
    if (flags < 0) {
        errno = EINVAL;
        return nullptr;
    }
    const int descriptor = open(posixPath, flags, 0666);
    if (descriptor < 0 || !KeepIfRegularFile(descriptor)) {
        return nullptr;
    }
    std::FILE* const stream = fdopen(descriptor, mode);
    if (stream == nullptr) {
        close(descriptor);
    }
    return stream;
}
