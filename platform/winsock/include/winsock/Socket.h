#pragma once
// IPv4 TCP sockets with Windows Sockets names and values. Over POSIX they keep the Windows
// behaviour the engine relies on: a non-blocking connect answers WSAEWOULDBLOCK and a failed one
// shows in select's error set; send never raises SIGPIPE; a port whose old connections are still
// in TIME_WAIT can be bound again. Port sharing (SO_REUSEADDR set to 1) is not provided.

#include "Types.h"

namespace winsock {

constexpr int AF_INET = 2;
constexpr int SOCK_STREAM = 1;
constexpr int IPPROTO_TCP = 6;

constexpr u_long INADDR_ANY = 0x00000000;
constexpr u_long INADDR_LOOPBACK = 0x7F000001;
constexpr u_long INADDR_NONE = 0xFFFFFFFF;

constexpr int SOL_SOCKET = 0xFFFF;
constexpr int SO_DEBUG = 0x0001;
constexpr int SO_REUSEADDR = 0x0004;
constexpr int SO_KEEPALIVE = 0x0008;
constexpr int SO_DONTROUTE = 0x0010;
constexpr int SO_LINGER = 0x0080;
constexpr int SO_OOBINLINE = 0x0100;
constexpr int SO_SNDBUF = 0x1001;
constexpr int SO_RCVBUF = 0x1002;
constexpr int SO_ERROR = 0x1007;

// Only MSG_PEEK is provided; other flags fail with WSAEOPNOTSUPP.
constexpr int MSG_PEEK = 0x2;

constexpr LONG FIONBIO = static_cast<LONG>(0x8004667EU);

struct in_addr {
    u_long s_addr; // network byte order
};

struct sockaddr {
    u_short sa_family;
    char sa_data[14];
};

struct sockaddr_in {
    short sin_family;
    u_short sin_port; // network byte order
    in_addr sin_addr;
    char sin_zero[8];
};

struct linger {
    u_short l_onoff;
    u_short l_linger;
};

u_short htons(u_short value);
u_short ntohs(u_short value);
u_long htonl(u_long value);
u_long ntohl(u_long value);

SOCKET socket(int af, int type, int protocol);
int closesocket(SOCKET s);
// Only FIONBIO: a non-zero *argp makes the socket non-blocking.
int ioctlsocket(SOCKET s, LONG cmd, u_long* argp);
int setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen);
int getsockopt(SOCKET s, int level, int optname, char* optval, int* optlen);
int bind(SOCKET s, const sockaddr* name, int namelen);
int listen(SOCKET s, int backlog);
SOCKET accept(SOCKET s, sockaddr* addr, int* addrlen);
int connect(SOCKET s, const sockaddr* name, int namelen);
int recv(SOCKET s, char* buf, int len, int flags);
int send(SOCKET s, const char* buf, int len, int flags);
int getpeername(SOCKET s, sockaddr* name, int* namelen);
int getsockname(SOCKET s, sockaddr* name, int* namelen);

} // namespace winsock
