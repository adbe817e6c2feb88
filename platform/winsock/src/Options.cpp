#include "Registry.h"
#include "src/posix/Posix.h"
#include "winsock/Errors.h"
#include "winsock/Socket.h"

#include <cstring>

namespace winsock {

namespace {

int Fail(const int error) {
    WSASetLastError(error);
    return SOCKET_ERROR;
}

// Options passed to Linux as they are, with Winsock's BOOL or int value.
bool FindPlainOption(const int optname, posix::Option* const out) {
    switch (optname) {
    case SO_DEBUG:
        *out = posix::Option::DEBUG;
        return true;
    case SO_KEEPALIVE:
        *out = posix::Option::KEEP_ALIVE;
        return true;
    case SO_DONTROUTE:
        *out = posix::Option::DONT_ROUTE;
        return true;
    case SO_OOBINLINE:
        *out = posix::Option::OOB_INLINE;
        return true;
    case SO_SNDBUF:
        *out = posix::Option::SEND_BUFFER;
        return true;
    case SO_RCVBUF:
        *out = posix::Option::RECEIVE_BUFFER;
        return true;
    default:
        return false;
    }
}

// The error of a failed connect is kept by the layer; otherwise Linux has the socket's error.
int TakeError(registry::SocketRecord& record) {
    if (record.connecting && record.fault == ConnectFault::NONE) {
        posix::PollEntry entry = {record.fd, false, true, false, false, false};
        if (posix::Poll(&entry, 1, 0) >= 0) {
            registry::SettleConnect(record, entry.writable || entry.failed);
        }
    }
    if (record.pendingError != 0) {
        const int error = record.pendingError;
        record.pendingError = 0;
        return error;
    }
    return record.connecting ? 0 : posix::TakeSocketError(record.fd);
}

bool ReadInt(const char* const optval, const int optlen, int* const value) {
    if (optlen < static_cast<int>(sizeof(int))) {
        WSASetLastError(WSAEFAULT);
        return false;
    }
    std::memcpy(value, optval, sizeof(int));
    return true;
}

template <typename T> int WriteValue(const T& value, char* const optval, int* const optlen) {
    if (*optlen < static_cast<int>(sizeof(T))) {
        return Fail(WSAEFAULT);
    }
    std::memcpy(optval, &value, sizeof(T));
    *optlen = sizeof(T);
    return 0;
}

} // namespace

int setsockopt(const SOCKET s, const int level, const int optname, const char* const optval, const int optlen) {
    const registry::SocketRecord* const record = registry::Find(s);
    if (record == nullptr) {
        return SOCKET_ERROR;
    }
    if (level != SOL_SOCKET) {
        return Fail(WSAEINVAL);
    }
    if (optval == nullptr) {
        return Fail(WSAEFAULT);
    }
    if (optname == SO_LINGER) {
        if (optlen < static_cast<int>(sizeof(linger))) {
            return Fail(WSAEFAULT);
        }
        linger value{};
        std::memcpy(&value, optval, sizeof(value));
        return posix::SetLinger(record->fd, value.l_onoff != 0, value.l_linger) ? 0 : SOCKET_ERROR;
    }
    int value = 0;
    if (!ReadInt(optval, optlen, &value)) {
        return SOCKET_ERROR;
    }
    if (optname == SO_REUSEADDR) {
        // Off is the Windows default, which the socket already behaves as; sharing is not provided.
        return value == 0 ? 0 : Fail(WSAENOPROTOOPT);
    }
    posix::Option option{};
    if (!FindPlainOption(optname, &option)) {
        return Fail(WSAENOPROTOOPT);
    }
    return posix::SetOption(record->fd, option, value) ? 0 : SOCKET_ERROR;
}

int getsockopt(const SOCKET s, const int level, const int optname, char* const optval, int* const optlen) {
    registry::SocketRecord* const record = registry::Find(s);
    if (record == nullptr) {
        return SOCKET_ERROR;
    }
    if (level != SOL_SOCKET) {
        return Fail(WSAEINVAL);
    }
    if (optval == nullptr || optlen == nullptr) {
        return Fail(WSAEFAULT);
    }
    if (optname == SO_LINGER) {
        bool on = false;
        int seconds = 0;
        if (!posix::GetLinger(record->fd, &on, &seconds)) {
            return SOCKET_ERROR;
        }
        return WriteValue(linger{static_cast<u_short>(on ? 1 : 0), static_cast<u_short>(seconds)}, optval, optlen);
    }
    if (optname == SO_REUSEADDR) {
        return WriteValue(0, optval, optlen);
    }
    if (optname == SO_ERROR) {
        if (*optlen < static_cast<int>(sizeof(int))) {
            return Fail(WSAEFAULT);
        }
        const int error = TakeError(*record);
        return error < 0 ? SOCKET_ERROR : WriteValue(error, optval, optlen);
    }
    posix::Option option{};
    if (!FindPlainOption(optname, &option)) {
        return Fail(WSAENOPROTOOPT);
    }
    int value = 0;
    if (!posix::GetOption(record->fd, option, &value)) {
        return SOCKET_ERROR;
    }
    return WriteValue(value, optval, optlen);
}

} // namespace winsock
