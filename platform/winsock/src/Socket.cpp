#include "winsock/Socket.h"

#include "Registry.h"
#include "src/posix/Posix.h"
#include "winsock/Errors.h"
#include "winsock/TestHooks.h"

#include <bit>
#include <cstring>

namespace winsock {

namespace {

ConnectFault gConnectFault = ConnectFault::NONE;

int Fail(const int error) {
    WSASetLastError(error);
    return SOCKET_ERROR;
}

bool ReadEndpoint(const sockaddr* const name, const int namelen, posix::Endpoint* const out) {
    if (name == nullptr || namelen < static_cast<int>(sizeof(sockaddr_in))) {
        WSASetLastError(WSAEFAULT);
        return false;
    }
    sockaddr_in address{};
    std::memcpy(&address, name, sizeof(address));
    if (address.sin_family != AF_INET) {
        WSASetLastError(WSAEAFNOSUPPORT);
        return false;
    }
    *out = {address.sin_addr.s_addr, address.sin_port};
    return true;
}

// A null name is allowed where the caller does not want the address.
bool CanWriteEndpoint(const sockaddr* const name, const int* const namelen) {
    if (name != nullptr && (namelen == nullptr || *namelen < static_cast<int>(sizeof(sockaddr_in)))) {
        WSASetLastError(WSAEFAULT);
        return false;
    }
    return true;
}

void WriteEndpoint(const posix::Endpoint endpoint, sockaddr* const name, int* const namelen) {
    if (name == nullptr) {
        return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = endpoint.port;
    address.sin_addr.s_addr = endpoint.address;
    std::memcpy(name, &address, sizeof(address));
    *namelen = sizeof(address);
}

bool IsUsable(const registry::SocketRecord& record) {
    if (record.connectFailed || record.fault == ConnectFault::NO_ANSWER) {
        WSASetLastError(WSAENOTCONN);
        return false;
    }
    return true;
}

// An injected fault stands in for the connection: the descriptor itself never connects.
int StartFaultyConnect(registry::SocketRecord& record) {
    if (gConnectFault == ConnectFault::REFUSED) {
        if (!record.nonBlocking) {
            return Fail(WSAECONNREFUSED);
        }
        record.connectFailed = true;
        record.pendingError = WSAECONNREFUSED;
        return Fail(WSAEWOULDBLOCK);
    }
    if (!record.nonBlocking) {
        return Fail(WSAETIMEDOUT);
    }
    record.fault = ConnectFault::NO_ANSWER;
    return Fail(WSAEWOULDBLOCK);
}

using EndpointQuery = bool (*)(int, posix::Endpoint*);

int QueryName(const EndpointQuery query, const registry::SocketRecord& record, sockaddr* const name,
              int* const namelen) {
    if (name == nullptr || namelen == nullptr || *namelen < static_cast<int>(sizeof(sockaddr_in))) {
        return Fail(WSAEFAULT);
    }
    posix::Endpoint endpoint{};
    if (!query(record.fd, &endpoint)) {
        return SOCKET_ERROR;
    }
    WriteEndpoint(endpoint, name, namelen);
    return 0;
}

} // namespace

void SetConnectFault(const ConnectFault fault) {
    gConnectFault = fault;
}

u_short htons(const u_short value) {
    if constexpr (std::endian::native == std::endian::big) {
        return value;
    }
    return static_cast<u_short>((value >> 8) | (value << 8));
}

u_short ntohs(const u_short value) {
    return htons(value);
}

u_long htonl(const u_long value) {
    if constexpr (std::endian::native == std::endian::big) {
        return value;
    }
    return (value >> 24) | ((value >> 8) & 0x0000FF00U) | ((value << 8) & 0x00FF0000U) | (value << 24);
}

u_long ntohl(const u_long value) {
    return htonl(value);
}

SOCKET socket(const int af, const int type, const int protocol) {
    if (!registry::IsStarted()) {
        WSASetLastError(WSANOTINITIALISED);
        return INVALID_SOCKET;
    }
    if (af != AF_INET) {
        WSASetLastError(WSAEAFNOSUPPORT);
        return INVALID_SOCKET;
    }
    if (type != SOCK_STREAM) {
        WSASetLastError(WSAESOCKTNOSUPPORT);
        return INVALID_SOCKET;
    }
    if (protocol != 0 && protocol != IPPROTO_TCP) {
        WSASetLastError(WSAEPROTONOSUPPORT);
        return INVALID_SOCKET;
    }
    const int fd = posix::OpenTcpSocket();
    if (fd < 0) {
        return INVALID_SOCKET;
    }
    registry::Add(fd);
    return registry::Socket(fd);
}

int closesocket(const SOCKET s) {
    const registry::SocketRecord* const record = registry::Find(s);
    if (record == nullptr) {
        return SOCKET_ERROR;
    }
    const int fd = record->fd;
    registry::Remove(s);
    return posix::CloseDescriptor(fd) ? 0 : SOCKET_ERROR;
}

int ioctlsocket(const SOCKET s, const LONG cmd, u_long* const argp) {
    registry::SocketRecord* const record = registry::Find(s);
    if (record == nullptr) {
        return SOCKET_ERROR;
    }
    if (cmd != FIONBIO) {
        return Fail(WSAEINVAL);
    }
    if (argp == nullptr) {
        return Fail(WSAEFAULT);
    }
    if (!posix::SetNonBlocking(record->fd, *argp != 0)) {
        return SOCKET_ERROR;
    }
    record->nonBlocking = *argp != 0;
    return 0;
}

int bind(const SOCKET s, const sockaddr* const name, const int namelen) {
    const registry::SocketRecord* const record = registry::Find(s);
    posix::Endpoint local{};
    if (record == nullptr || !ReadEndpoint(name, namelen, &local)) {
        return SOCKET_ERROR;
    }
    return posix::Bind(record->fd, local) ? 0 : SOCKET_ERROR;
}

int listen(const SOCKET s, const int backlog) {
    const registry::SocketRecord* const record = registry::Find(s);
    if (record == nullptr) {
        return SOCKET_ERROR;
    }
    return posix::Listen(record->fd, backlog) ? 0 : SOCKET_ERROR;
}

SOCKET accept(const SOCKET s, sockaddr* const addr, int* const addrlen) {
    const registry::SocketRecord* const record = registry::Find(s);
    if (record == nullptr || !CanWriteEndpoint(addr, addrlen)) {
        return INVALID_SOCKET;
    }
    posix::Endpoint peer{};
    const int fd = posix::Accept(record->fd, &peer);
    if (fd < 0) {
        return INVALID_SOCKET;
    }
    registry::Add(fd);
    WriteEndpoint(peer, addr, addrlen);
    return registry::Socket(fd);
}

int connect(const SOCKET s, const sockaddr* const name, const int namelen) {
    registry::SocketRecord* const record = registry::Find(s);
    posix::Endpoint remote{};
    if (record == nullptr || !ReadEndpoint(name, namelen, &remote)) {
        return SOCKET_ERROR;
    }
    record->connectFailed = false;
    record->pendingError = 0;
    if (gConnectFault != ConnectFault::NONE) {
        return StartFaultyConnect(*record);
    }
    switch (posix::Connect(record->fd, remote)) {
    case posix::ConnectStart::CONNECTED:
        return 0;
    case posix::ConnectStart::IN_PROGRESS:
        // Windows answers a non-blocking connect with would-block, not in-progress.
        record->connecting = true;
        return Fail(WSAEWOULDBLOCK);
    case posix::ConnectStart::FAILED:
        break;
    }
    return SOCKET_ERROR;
}

int recv(const SOCKET s, char* const buf, const int len, const int flags) {
    const registry::SocketRecord* const record = registry::Find(s);
    if (record == nullptr || !IsUsable(*record)) {
        return SOCKET_ERROR;
    }
    if ((flags & ~MSG_PEEK) != 0) {
        return Fail(WSAEOPNOTSUPP);
    }
    if (len < 0 || (buf == nullptr && len > 0)) {
        return Fail(WSAEFAULT);
    }
    const long count = posix::Receive(record->fd, buf, static_cast<std::size_t>(len), (flags & MSG_PEEK) != 0);
    return count < 0 ? SOCKET_ERROR : static_cast<int>(count);
}

int send(const SOCKET s, const char* const buf, const int len, const int flags) {
    const registry::SocketRecord* const record = registry::Find(s);
    if (record == nullptr || !IsUsable(*record)) {
        return SOCKET_ERROR;
    }
    if (flags != 0) {
        return Fail(WSAEOPNOTSUPP);
    }
    if (len < 0 || (buf == nullptr && len > 0)) {
        return Fail(WSAEFAULT);
    }
    const long count = posix::Send(record->fd, buf, static_cast<std::size_t>(len));
    return count < 0 ? SOCKET_ERROR : static_cast<int>(count);
}

int getpeername(const SOCKET s, sockaddr* const name, int* const namelen) {
    const registry::SocketRecord* const record = registry::Find(s);
    if (record == nullptr || !IsUsable(*record)) {
        return SOCKET_ERROR;
    }
    return QueryName(posix::PeerEndpoint, *record, name, namelen);
}

int getsockname(const SOCKET s, sockaddr* const name, int* const namelen) {
    const registry::SocketRecord* const record = registry::Find(s);
    if (record == nullptr) {
        return SOCKET_ERROR;
    }
    return QueryName(posix::LocalEndpoint, *record, name, namelen);
}

} // namespace winsock
