#include "core/TsCore_Net.h"

#include "TsCore_NetHost.h"
#include "core/TsCore_Assert.h"
#include "core/TsCore_Mem.h"
#include "core/TsCore_Mem_I.h"
#include "core/TsCore_STL_I.h"
#include "winsock/Errors.h"
#include "winsock/HostLookup.h"
#include "winsock/Select.h"
#include "winsock/Socket.h"
#include "winsock/Startup.h"

#include <climits>
#include <cstring>

namespace ts::net {

namespace {

struct Sock {
    winsock::SOCKET hdl;
    std::int32_t state;
    // 0 in use, -1 free.
    std::int32_t useMark;
    // -1 ends the free list.
    std::int32_t nextFree;
};

constexpr std::int32_t USE_MARK_TAKEN = 0;
constexpr std::int32_t USE_MARK_FREE = -1;
constexpr std::uint32_t GROWTH = 4;
constexpr std::uint32_t PEEK_LIMIT = 1024;

struct NetState {
    ts::sysvector<Sock> socks{ts::mem::ALLOC_FLAGS_STL};
    std::int32_t freeHead = -1;
    bool started = false;
};

alignas(NetState) unsigned char gStorage[sizeof(NetState)];
NetState* gNet = nullptr;

// Null for a handle outside the table or one on the free list.
Sock* FindSock(const int handle) {
    if (gNet == nullptr || handle < 0 || static_cast<std::uint32_t>(handle) >= gNet->socks.size()) {
        return nullptr;
    }
    Sock* const sockP = &gNet->socks[static_cast<std::uint32_t>(handle)];
    return sockP->useMark == USE_MARK_TAKEN ? sockP : nullptr;
}

Sock* FindSockInState(const int handle, const std::int32_t state) {
    Sock* const sockP = FindSock(handle);
    return sockP != nullptr && sockP->state == state ? sockP : nullptr;
}

// Closing must not hide the error that made the caller give up.
void ReleaseOsSocket(winsock::SOCKET& hdl) {
    const int error = winsock::WSAGetLastError();
    winsock::closesocket(hdl);
    winsock::WSASetLastError(error);
    hdl = winsock::INVALID_SOCKET;
}

winsock::SOCKET OpenOsSocket() {
    const winsock::SOCKET hdl = winsock::socket(winsock::AF_INET, winsock::SOCK_STREAM, winsock::IPPROTO_TCP);
    if (hdl == winsock::INVALID_SOCKET) {
        return hdl;
    }
    winsock::SOCKET opened = hdl;
    if (!SetNonBlocking(opened)) {
        ReleaseOsSocket(opened);
    }
    return opened;
}

bool SetListenOptions(const winsock::SOCKET hdl) {
    const winsock::linger noLinger = {0, 0};
    if (winsock::setsockopt(hdl, winsock::SOL_SOCKET, winsock::SO_LINGER, reinterpret_cast<const char*>(&noLinger),
                            sizeof(noLinger)) != 0) {
        return false;
    }
    struct Option {
        int name;
        int value;
    };
    static constexpr Option kOptions[] = {
        {winsock::SO_DEBUG, 0},     {winsock::SO_REUSEADDR, 0}, {winsock::SO_KEEPALIVE, 1},
        {winsock::SO_DONTROUTE, 0}, {winsock::SO_OOBINLINE, 0},
    };
    for (const Option& option : kOptions) {
        if (winsock::setsockopt(hdl, winsock::SOL_SOCKET, option.name, reinterpret_cast<const char*>(&option.value),
                                sizeof(option.value)) != 0) {
            return false;
        }
    }
    return true;
}

winsock::sockaddr_in MakeAddr(const winsock::u_long address, const std::uint16_t port) {
    winsock::sockaddr_in addr{};
    addr.sin_family = winsock::AF_INET;
    addr.sin_port = winsock::htons(port);
    addr.sin_addr.s_addr = address;
    return addr;
}

bool IsReadReady(const winsock::SOCKET hdl) {
    winsock::fd_set readSet;
    FD_ZERO(&readSet);
    FD_SET(hdl, &readSet);
    const winsock::timeval noWait = {0, 0};
    return winsock::select(0, &readSet, nullptr, nullptr, &noWait) > 0 && FD_ISSET(hdl, &readSet);
}

void RefreshConnecting(const int handle, Sock* const sockP) {
    winsock::fd_set writeSet;
    winsock::fd_set failureSet;
    FD_ZERO(&writeSet);
    FD_ZERO(&failureSet);
    FD_SET(sockP->hdl, &writeSet);
    FD_SET(sockP->hdl, &failureSet);
    const winsock::timeval noWait = {0, 0};
    if (winsock::select(0, nullptr, &writeSet, &failureSet, &noWait) < 0) {
        Close(handle);
    } else if (FD_ISSET(sockP->hdl, &writeSet)) {
        TS_ASSERT(!FD_ISSET(sockP->hdl, &failureSet));
        sockP->state = STATE_CONNECTED;
    } else if (FD_ISSET(sockP->hdl, &failureSet)) {
        Close(handle);
    }
}

void RefreshConnected(const int handle, const Sock* const sockP) {
    char byte = 0;
    const int count = winsock::recv(sockP->hdl, &byte, 1, winsock::MSG_PEEK);
    if (count > 0) {
        return;
    }
    const int error = winsock::WSAGetLastError();
    if (count < 0 && (error == winsock::WSAEWOULDBLOCK || error == winsock::WSAEINPROGRESS)) {
        return;
    }
    Close(handle);
}

int ClampLength(const std::uint32_t length) {
    return length > INT_MAX ? INT_MAX : static_cast<int>(length);
}

using NameQuery = int (*)(winsock::SOCKET, winsock::sockaddr*, int*);

bool QueryAddr(const NameQuery query, const Sock* const sockP, char* const outAddr, std::uint16_t* const outPort) {
    winsock::sockaddr_in addr{};
    int length = sizeof(addr);
    if (query(sockP->hdl, reinterpret_cast<winsock::sockaddr*>(&addr), &length) != 0) {
        return false;
    }
    TS_ASSERT(addr.sin_family == winsock::AF_INET);
    if (outAddr != nullptr) {
        std::strncpy(outAddr, winsock::inet_ntoa(addr.sin_addr), ADDR_TEXT_SIZE - 1);
        outAddr[ADDR_TEXT_SIZE - 1] = '\0';
    }
    if (outPort != nullptr) {
        *outPort = winsock::ntohs(addr.sin_port);
    }
    return true;
}

} // namespace

int Create(const int kind) {
    if (kind != 0 || gNet == nullptr) {
        return -1;
    }
    if (gNet->freeHead < 0) {
        const std::uint32_t first = gNet->socks.size();
        gNet->socks.resize(first + GROWTH, Sock{});
        if (gNet->socks.size() != first + GROWTH) {
            return -1;
        }
        for (std::uint32_t i = first; i < first + GROWTH; ++i) {
            const bool last = i + 1 == first + GROWTH;
            gNet->socks[i] = {winsock::INVALID_SOCKET, STATE_CLOSED, USE_MARK_FREE,
                              last ? -1 : static_cast<std::int32_t>(i + 1)};
        }
        gNet->freeHead = static_cast<std::int32_t>(first);
    }
    const std::int32_t handle = gNet->freeHead;
    Sock& sock = gNet->socks[static_cast<std::uint32_t>(handle)];
    gNet->freeHead = sock.nextFree;
    sock = {winsock::INVALID_SOCKET, STATE_CLOSED, USE_MARK_TAKEN, -1};
    return handle;
}

bool Destroy(const int handle) {
    Sock* const sockP = FindSock(handle);
    if (sockP == nullptr) {
        return false;
    }
    Close(handle);
    sockP->useMark = USE_MARK_FREE;
    sockP->nextFree = gNet->freeHead;
    gNet->freeHead = handle;
    return true;
}

bool Close(const int handle) {
    Sock* const sockP = FindSock(handle);
    if (sockP == nullptr) {
        return false;
    }
    if (sockP->state > STATE_CLOSED) {
        ReleaseOsSocket(sockP->hdl);
        sockP->state = STATE_CLOSED;
    }
    return true;
}

int GetState(const int handle) {
    Sock* const sockP = FindSock(handle);
    if (sockP == nullptr) {
        return STATE_BAD_HANDLE;
    }
    if (sockP->state == STATE_CONNECTING) {
        RefreshConnecting(handle, sockP);
    } else if (sockP->state == STATE_CONNECTED) {
        RefreshConnected(handle, sockP);
    }
    return sockP->state;
}

int IsHandleFree(const int handle) {
    return FindSock(handle) != nullptr ? 0 : -1;
}

bool Bind(const int handle, const std::uint16_t port, const char* const address) {
    Sock* const sockP = FindSockInState(handle, STATE_CLOSED);
    if (sockP == nullptr) {
        return false;
    }
    const winsock::u_long local =
        address != nullptr ? winsock::inet_addr(address) : winsock::htonl(winsock::INADDR_ANY);
    if (local == winsock::INADDR_NONE) {
        winsock::WSASetLastError(winsock::WSAEADDRNOTAVAIL);
        return false;
    }
    winsock::SOCKET hdl = OpenOsSocket();
    if (hdl == winsock::INVALID_SOCKET) {
        return false;
    }
    const winsock::sockaddr_in addr = MakeAddr(local, port);
    if (!SetListenOptions(hdl) ||
        winsock::bind(hdl, reinterpret_cast<const winsock::sockaddr*>(&addr), sizeof(addr)) != 0) {
        ReleaseOsSocket(hdl);
        return false;
    }
    sockP->hdl = hdl;
    sockP->state = STATE_BOUND;
    return true;
}

bool Listen(const int handle, const int backlog) {
    Sock* const sockP = FindSockInState(handle, STATE_BOUND);
    if (sockP == nullptr || winsock::listen(sockP->hdl, backlog) != 0) {
        return false;
    }
    sockP->state = STATE_LISTENING;
    return true;
}

bool IsAcceptPending(const int handle) {
    const Sock* const sockP = FindSockInState(handle, STATE_LISTENING);
    return sockP != nullptr && IsReadReady(sockP->hdl);
}

bool Accept(const int handle, int* const outHandle) {
    if (outHandle != nullptr) {
        *outHandle = -1;
    }
    const Sock* const sockP = FindSockInState(handle, STATE_LISTENING);
    if (sockP == nullptr || outHandle == nullptr) {
        return false;
    }
    winsock::SOCKET accepted = winsock::accept(sockP->hdl, nullptr, nullptr);
    if (accepted == winsock::INVALID_SOCKET) {
        return false;
    }
    // The table may move while it grows: sockP is not used past this point.
    const int newHandle = Create(sockP->useMark);
    if (newHandle < 0) {
        ReleaseOsSocket(accepted);
        return false;
    }
    Sock& sock = gNet->socks[static_cast<std::uint32_t>(newHandle)];
    sock.hdl = accepted;
    sock.state = STATE_CONNECTED;
    if (!SetNonBlocking(accepted)) {
        Destroy(newHandle);
        return false;
    }
    *outHandle = newHandle;
    return true;
}

bool Connect(const int handle, const char* const host, const std::uint16_t port) {
    Sock* const sockP = FindSockInState(handle, STATE_CLOSED);
    if (sockP == nullptr) {
        return false;
    }
    winsock::SOCKET hdl = OpenOsSocket();
    if (hdl == winsock::INVALID_SOCKET) {
        return false;
    }
    winsock::u_long address = 0;
    if (!FindConnectAddr(host, &address)) {
        ReleaseOsSocket(hdl);
        return false;
    }
    const winsock::sockaddr_in addr = MakeAddr(address, port);
    if (winsock::connect(hdl, reinterpret_cast<const winsock::sockaddr*>(&addr), sizeof(addr)) != 0 &&
        winsock::WSAGetLastError() != winsock::WSAEWOULDBLOCK) {
        ReleaseOsSocket(hdl);
        return false;
    }
    sockP->hdl = hdl;
    sockP->state = STATE_CONNECTING;
    return true;
}

bool Recv(const int handle, std::uint32_t* const outCount, void* const buffer, const std::uint32_t size,
          const bool peek) {
    if (outCount != nullptr) {
        *outCount = 0;
    }
    const Sock* const sockP = FindSockInState(handle, STATE_CONNECTED);
    if (sockP == nullptr) {
        return false;
    }
    if (size == 0) {
        return true;
    }
    if (buffer == nullptr) {
        return false;
    }
    const int count =
        winsock::recv(sockP->hdl, static_cast<char*>(buffer), ClampLength(size), peek ? winsock::MSG_PEEK : 0);
    if (count > 0) {
        if (outCount != nullptr) {
            *outCount = static_cast<std::uint32_t>(count);
        }
        return true;
    }
    if (count == 0) {
        Close(handle);
        winsock::WSASetLastError(winsock::WSAECONNRESET);
        return false;
    }
    return winsock::WSAGetLastError() == winsock::WSAEWOULDBLOCK;
}

bool HasPendingBytes(const int handle, const std::uint32_t count) {
    if (count > PEEK_LIMIT) {
        return false;
    }
    char scratch[PEEK_LIMIT];
    std::uint32_t peeked = 0;
    return Recv(handle, &peeked, scratch, count, true) && peeked >= count;
}

bool Send(const int handle, std::uint32_t* const outCount, const void* const data, const std::uint32_t length) {
    if (outCount != nullptr) {
        *outCount = 0;
    }
    const Sock* const sockP = FindSockInState(handle, STATE_CONNECTED);
    if (sockP == nullptr) {
        return false;
    }
    if (length == 0) {
        return true;
    }
    if (data == nullptr) {
        return false;
    }
    const int count = winsock::send(sockP->hdl, static_cast<const char*>(data), ClampLength(length), 0);
    if (count >= 0) {
        if (outCount != nullptr) {
            *outCount = static_cast<std::uint32_t>(count);
        }
        return true;
    }
    return winsock::WSAGetLastError() == winsock::WSAEWOULDBLOCK;
}

int GetBufferSize(const int handle) {
    const Sock* const sockP = FindSockInState(handle, STATE_LISTENING);
    if (sockP == nullptr) {
        return 0;
    }
    int sizes[2] = {0, 0};
    const int options[2] = {winsock::SO_RCVBUF, winsock::SO_SNDBUF};
    for (int i = 0; i < 2; ++i) {
        int length = sizeof(sizes[i]);
        if (winsock::getsockopt(sockP->hdl, winsock::SOL_SOCKET, options[i], reinterpret_cast<char*>(&sizes[i]),
                                &length) != 0 ||
            sizes[i] < 0) {
            sizes[i] = 0;
        }
    }
    if (sizes[0] == 0 && sizes[1] == 0) {
        return -1;
    }
    if (sizes[0] == 0 || sizes[1] == 0) {
        return sizes[0] + sizes[1];
    }
    return sizes[0] < sizes[1] ? sizes[0] : sizes[1];
}

bool GetPeerAddr(const int handle, char* const outAddr, std::uint16_t* const outPort) {
    const Sock* const sockP = FindSockInState(handle, STATE_CONNECTED);
    return sockP != nullptr && QueryAddr(winsock::getpeername, sockP, outAddr, outPort);
}

bool GetSockAddr(const int handle, char* const outAddr, std::uint16_t* const outPort) {
    const Sock* const sockP = FindSock(handle);
    return sockP != nullptr && sockP->state > STATE_CLOSED && QueryAddr(winsock::getsockname, sockP, outAddr, outPort);
}

bool SetNonBlocking(const winsock::SOCKET osSocket) {
    winsock::u_long nonBlocking = 1;
    return winsock::ioctlsocket(osSocket, winsock::FIONBIO, &nonBlocking) == 0;
}

} // namespace ts::net

bool tscore_Net_Init() {
    if (ts::net::gNet == nullptr) {
        ts::net::gNet = ts::ConstructInPlace<ts::net::NetState>(ts::net::gStorage);
        winsock::WSADATA data{};
        ts::net::gNet->started = winsock::WSAStartup(0x0202, &data) == 0;
    }
    return ts::net::gNet->started;
}

void tscore_Net_Shut() {
    if (ts::net::gNet == nullptr) {
        return;
    }
    // The platform's cleanup closes the sockets still open only at its last stop: close them here.
    for (std::uint32_t handle = 0; handle < ts::net::gNet->socks.size(); ++handle) {
        ts::net::Close(static_cast<int>(handle));
    }
    const bool started = ts::net::gNet->started;
    ts::DestructInPlace(ts::net::gNet);
    ts::net::gNet = nullptr;
    if (started) {
        winsock::WSACleanup();
    }
}
