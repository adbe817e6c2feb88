#include "RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nafsd {

namespace {

int OpenFlags(const RegularFile::Access access) {
    // O_NONBLOCK does nothing to a regular file, and keeps a FIFO's open from waiting for a peer.
    const int always = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    switch (access) {
    case RegularFile::Access::READ:
        return O_RDONLY | always;
    case RegularFile::Access::WRITE:
        return O_WRONLY | always;
    case RegularFile::Access::CREATE:
        // Not O_TRUNC: what was opened is emptied only once it is known to be a regular file.
        return O_WRONLY | O_CREAT | always;
    }
    return O_RDONLY | always;
}

// Repeats a transfer of the bytes left until all count are done; false when one moves nothing.
template <typename Transfer> bool Whole(const std::size_t count, const Transfer transfer) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t moved = transfer(done, count - done);
        if (moved < 0 && errno == EINTR) {
            continue;
        }
        if (moved <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(moved);
    }
    return true;
}

} // namespace

RegularFile::RegularFile(const std::filesystem::path& path, const Access access) {
    const int descriptor = open(path.c_str(), OpenFlags(access), 0644);
    if (descriptor < 0) {
        return;
    }
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        (access == Access::CREATE && ftruncate(descriptor, 0) != 0)) {
        close(descriptor);
        return;
    }
    mDescriptor = descriptor;
    mSize = access == Access::CREATE ? 0 : static_cast<std::uint64_t>(status.st_size);
}

RegularFile::~RegularFile() {
    if (mDescriptor >= 0) {
        close(mDescriptor);
    }
}

bool RegularFile::ReadAt(const std::uint64_t offset, char* const bytes, const std::size_t count) const {
    return Whole(count, [&](const std::size_t done, const std::size_t left) {
        return pread(mDescriptor, bytes + done, left, static_cast<off_t>(offset + done));
    });
}

bool RegularFile::WriteAt(const std::uint64_t offset, const char* const bytes, const std::size_t count) const {
    return Whole(count, [&](const std::size_t done, const std::size_t left) {
        return pwrite(mDescriptor, bytes + done, left, static_cast<off_t>(offset + done));
    });
}

} // namespace nafsd
