#include "winsock/Select.h"

#include "Registry.h"
#include "src/posix/Posix.h"
#include "winsock/Errors.h"

#include <climits>
#include <vector>

namespace winsock {

namespace {

struct Watched {
    registry::SocketRecord* record;
    bool read;
    bool write;
    bool except;
    posix::PollEntry poll;
};

int TimeoutMs(const timeval* const timeout) {
    if (timeout == nullptr) {
        return -1;
    }
    const long long ms = static_cast<long long>(timeout->tv_sec) * 1000 + (timeout->tv_usec + 999) / 1000;
    return ms < 0 ? 0 : (ms > INT_MAX ? INT_MAX : static_cast<int>(ms));
}

std::size_t IndexOf(const std::vector<Watched>& watched, const registry::SocketRecord* const record) {
    std::size_t at = 0;
    while (at < watched.size() && watched[at].record != record) {
        ++at;
    }
    return at;
}

bool Gather(const fd_set* const set, bool Watched::*const role, std::vector<Watched>& watched) {
    if (set == nullptr) {
        return true;
    }
    for (u_int i = 0; i < set->fd_count && i < FD_SETSIZE; ++i) {
        registry::SocketRecord* const record = registry::Find(set->fd_array[i]);
        if (record == nullptr) {
            return false;
        }
        const std::size_t at = IndexOf(watched, record);
        if (at == watched.size()) {
            watched.push_back({record, false, false, false, {record->fd, false, false, false, false, false}});
        }
        watched[at].*role = true;
    }
    return true;
}

// A socket whose connect failed, or was made never to answer, has nothing for Linux to tell.
bool IsSettled(const registry::SocketRecord& record) {
    return record.connectFailed || record.fault == ConnectFault::NO_ANSWER;
}

bool IsReady(const Watched& entry, bool Watched::*const role) {
    const registry::SocketRecord& record = *entry.record;
    if (role == &Watched::except) {
        return entry.except && record.connectFailed;
    }
    if (record.connecting || IsSettled(record)) {
        return false;
    }
    if (role == &Watched::read) {
        // A closed or reset connection is readable: the receive then tells what happened.
        return entry.read && (entry.poll.readable || entry.poll.failed);
    }
    return entry.write && entry.poll.writable;
}

int Keep(fd_set* const set, bool Watched::*const role, const std::vector<Watched>& watched) {
    if (set == nullptr) {
        return 0;
    }
    u_int kept = 0;
    for (u_int i = 0; i < set->fd_count && i < FD_SETSIZE; ++i) {
        // Every socket of the set was found when it was gathered.
        if (IsReady(watched[IndexOf(watched, registry::Find(set->fd_array[i]))], role)) {
            set->fd_array[kept++] = set->fd_array[i];
        }
    }
    set->fd_count = kept;
    return static_cast<int>(kept);
}

} // namespace

int select(const int, fd_set* const readfds, fd_set* const writefds, fd_set* const exceptfds,
           const timeval* const timeout) {
    if (!registry::IsStarted()) {
        WSASetLastError(WSANOTINITIALISED);
        return SOCKET_ERROR;
    }
    std::vector<Watched> watched;
    if (!Gather(readfds, &Watched::read, watched) || !Gather(writefds, &Watched::write, watched) ||
        !Gather(exceptfds, &Watched::except, watched)) {
        return SOCKET_ERROR;
    }
    if (watched.empty()) {
        WSASetLastError(WSAEINVAL);
        return SOCKET_ERROR;
    }
    std::vector<posix::PollEntry> polled;
    bool settledReady = false;
    for (Watched& entry : watched) {
        if (IsSettled(*entry.record)) {
            settledReady = settledReady || (entry.except && entry.record->connectFailed);
            continue;
        }
        // A connect in progress is followed through its writability whichever set holds it.
        entry.poll.wantRead = entry.read;
        entry.poll.wantWrite = entry.write || entry.except || entry.record->connecting;
        polled.push_back(entry.poll);
    }
    if (posix::Poll(polled.data(), polled.size(), settledReady ? 0 : TimeoutMs(timeout)) < 0) {
        return SOCKET_ERROR;
    }
    std::size_t next = 0;
    for (Watched& entry : watched) {
        if (IsSettled(*entry.record)) {
            continue;
        }
        entry.poll = polled[next++];
        registry::SettleConnect(*entry.record, entry.poll.writable || entry.poll.failed);
    }
    return Keep(readfds, &Watched::read, watched) + Keep(writefds, &Watched::write, watched) +
           Keep(exceptfds, &Watched::except, watched);
}

void FdSetAdd(const SOCKET s, fd_set* const set) {
    if (FdIsSet(s, set) || set->fd_count >= FD_SETSIZE) {
        return;
    }
    set->fd_array[set->fd_count++] = s;
}

int FdIsSet(const SOCKET s, const fd_set* const set) {
    for (u_int i = 0; i < set->fd_count && i < FD_SETSIZE; ++i) {
        if (set->fd_array[i] == s) {
            return 1;
        }
    }
    return 0;
}

} // namespace winsock
