#include "Posix.h"

#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace winsock::posix {

namespace {

int SocketOptionName(const Option option) {
    switch (option) {
    case Option::DEBUG:
        return SO_DEBUG;
    case Option::KEEP_ALIVE:
        return SO_KEEPALIVE;
    case Option::DONT_ROUTE:
        return SO_DONTROUTE;
    case Option::OOB_INLINE:
        return SO_OOBINLINE;
    case Option::SEND_BUFFER:
        return SO_SNDBUF;
    case Option::RECEIVE_BUFFER:
        return SO_RCVBUF;
    }
    return -1;
}

sockaddr_in ToSockaddr(const Endpoint endpoint) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = endpoint.port;
    address.sin_addr.s_addr = endpoint.address;
    return address;
}

bool FromSockaddr(const sockaddr_in& address, Endpoint* const out) {
    if (address.sin_family != AF_INET) {
        errno = EAFNOSUPPORT;
        return false;
    }
    out->address = address.sin_addr.s_addr;
    out->port = address.sin_port;
    return true;
}

bool Succeeded(const int result) {
    if (result != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    return true;
}

using NameQuery = int (*)(int, sockaddr*, socklen_t*);

bool QueryEndpoint(const NameQuery query, const int fd, Endpoint* const out) {
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    if (query(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || !FromSockaddr(address, out)) {
        SetLastErrorFromErrno();
        return false;
    }
    return true;
}

} // namespace

int OpenTcpSocket() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        SetLastErrorFromErrno();
        return -1;
    }
    // Windows binds a port again while its old connections wait in TIME_WAIT; Linux needs this.
    const int on = 1;
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) != 0) {
        SetLastErrorFromErrno();
        ::close(fd);
        return -1;
    }
    return fd;
}

bool CloseDescriptor(const int fd) {
    return Succeeded(::close(fd));
}

bool SetNonBlocking(const int fd, const bool on) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) {
        SetLastErrorFromErrno();
        return false;
    }
    return Succeeded(::fcntl(fd, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)));
}

bool SetOption(const int fd, const Option option, const int value) {
    return Succeeded(::setsockopt(fd, SOL_SOCKET, SocketOptionName(option), &value, sizeof(value)));
}

bool GetOption(const int fd, const Option option, int* const value) {
    socklen_t length = sizeof(*value);
    return Succeeded(::getsockopt(fd, SOL_SOCKET, SocketOptionName(option), value, &length));
}

bool SetLinger(const int fd, const bool on, const int seconds) {
    const ::linger value = {on ? 1 : 0, seconds};
    return Succeeded(::setsockopt(fd, SOL_SOCKET, SO_LINGER, &value, sizeof(value)));
}

bool GetLinger(const int fd, bool* const on, int* const seconds) {
    ::linger value{};
    socklen_t length = sizeof(value);
    if (!Succeeded(::getsockopt(fd, SOL_SOCKET, SO_LINGER, &value, &length))) {
        return false;
    }
    *on = value.l_onoff != 0;
    *seconds = value.l_linger;
    return true;
}

int TakeSocketError(const int fd) {
    int error = 0;
    socklen_t length = sizeof(error);
    if (!Succeeded(::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length))) {
        return -1;
    }
    return error == 0 ? 0 : ErrorFromErrno(error);
}

bool Bind(const int fd, const Endpoint local) {
    const sockaddr_in address = ToSockaddr(local);
    return Succeeded(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)));
}

bool Listen(const int fd, const int backlog) {
    return Succeeded(::listen(fd, backlog));
}

int Accept(const int fd, Endpoint* const peer) {
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    const int accepted = ::accept4(fd, reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC);
    if (accepted < 0) {
        SetLastErrorFromErrno();
        return -1;
    }
    FromSockaddr(address, peer);
    return accepted;
}

ConnectStart Connect(const int fd, const Endpoint remote) {
    const sockaddr_in address = ToSockaddr(remote);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
        return ConnectStart::CONNECTED;
    }
    if (errno == EINPROGRESS) {
        return ConnectStart::IN_PROGRESS;
    }
    SetLastErrorFromErrno();
    return ConnectStart::FAILED;
}

long Receive(const int fd, void* const buffer, const std::size_t size, const bool peek) {
    const ssize_t count = ::recv(fd, buffer, size, peek ? MSG_PEEK : 0);
    if (count < 0) {
        SetLastErrorFromErrno();
    }
    return count;
}

long Send(const int fd, const void* const data, const std::size_t size) {
    const ssize_t count = ::send(fd, data, size, MSG_NOSIGNAL);
    if (count < 0) {
        SetLastErrorFromErrno();
    }
    return count;
}

bool PeerEndpoint(const int fd, Endpoint* const out) {
    return QueryEndpoint(::getpeername, fd, out);
}

bool LocalEndpoint(const int fd, Endpoint* const out) {
    return QueryEndpoint(::getsockname, fd, out);
}

} // namespace winsock::posix
