#pragma once
// select over socket lists, as Windows Sockets has it: an fd_set holds up to FD_SETSIZE sockets
// whatever their values, and nfds is ignored. Only a failed connect is reported in the error set.

#include "Types.h"

// The C library's own select macros arrive with <cstdlib> on glibc; include it first so that
// the macros below replace them for good.
#include <cstdlib>

#undef FD_SETSIZE
#undef FD_ZERO
#undef FD_SET
#undef FD_ISSET

namespace winsock {

constexpr u_int FD_SETSIZE = 64;

struct fd_set {
    u_int fd_count;
    SOCKET fd_array[FD_SETSIZE];
};

struct timeval {
    LONG tv_sec;
    LONG tv_usec;
};

// A null timeout waits without limit. Every set may be null, but not all three (WSAEINVAL).
int select(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, const timeval* timeout);

// Adds a socket not yet in the set while there is room.
void FdSetAdd(SOCKET s, fd_set* set);
int FdIsSet(SOCKET s, const fd_set* set);

} // namespace winsock

#define FD_ZERO(set) (((::winsock::fd_set*)(set))->fd_count = 0)
#define FD_SET(s, set) ::winsock::FdSetAdd((s), (set))
#define FD_ISSET(s, set) ::winsock::FdIsSet((s), (set))
