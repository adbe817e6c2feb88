#include "Posix.h"

#include <cerrno>
#include <poll.h>
#include <vector>

namespace winsock::posix {

int Poll(PollEntry* const entries, const std::size_t count, const int timeoutMs) {
    std::vector<pollfd> polled(count);
    for (std::size_t i = 0; i < count; ++i) {
        polled[i].fd = entries[i].fd;
        polled[i].events =
            static_cast<short>((entries[i].wantRead ? POLLIN : 0) | (entries[i].wantWrite ? POLLOUT : 0));
    }
    int ready = 0;
    // A signal is not a reason for select to fail on Windows: wait again.
    do {
        ready = ::poll(polled.data(), polled.size(), timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) {
        SetLastErrorFromErrno();
        return -1;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if ((polled[i].revents & POLLNVAL) != 0) {
            errno = EBADF;
            SetLastErrorFromErrno();
            return -1;
        }
        entries[i].readable = (polled[i].revents & POLLIN) != 0;
        entries[i].writable = (polled[i].revents & POLLOUT) != 0;
        entries[i].failed = (polled[i].revents & (POLLERR | POLLHUP)) != 0;
    }
    return ready;
}

} // namespace winsock::posix
