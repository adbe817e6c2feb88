#include "Posix.h"

#include "winsock/Errors.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace winsock::posix {

namespace {

void SetLookupError(const int error) {
    switch (error) {
    case EAI_NONAME:
        WSASetLastError(WSAHOST_NOT_FOUND);
        return;
    case EAI_AGAIN:
        WSASetLastError(WSATRY_AGAIN);
        return;
    case EAI_NODATA:
    case EAI_ADDRFAMILY:
        WSASetLastError(WSANO_DATA);
        return;
    case EAI_SYSTEM:
        SetLastErrorFromErrno();
        return;
    default:
        WSASetLastError(WSANO_RECOVERY);
        return;
    }
}

} // namespace

bool HostName(std::string* const out) {
    char name[256] = {};
    if (::gethostname(name, sizeof(name) - 1) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    *out = name;
    return true;
}

bool ResolveName(const char* const name, std::string* const canonicalName,
                 std::vector<std::uint32_t>* const addresses) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    const int error = ::getaddrinfo(name, nullptr, &hints, &found);
    if (error != 0) {
        SetLookupError(error);
        return false;
    }
    *canonicalName = found->ai_canonname != nullptr ? found->ai_canonname : name;
    addresses->clear();
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        const std::uint32_t address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr;
        bool known = false;
        for (const std::uint32_t seen : *addresses) {
            known = known || seen == address;
        }
        if (!known) {
            addresses->push_back(address);
        }
    }
    ::freeaddrinfo(found);
    return true;
}

bool ResolveAddress(const std::uint32_t address, std::string* const name) {
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_addr.s_addr = address;
    char host[NI_MAXHOST] = {};
    const int error = ::getnameinfo(reinterpret_cast<const sockaddr*>(&socketAddress), sizeof(socketAddress), host,
                                    sizeof(host), nullptr, 0, NI_NAMEREQD);
    if (error != 0) {
        SetLookupError(error);
        return false;
    }
    *name = host;
    return true;
}

bool ParseAddress(const char* const text, std::uint32_t* const address) {
    in_addr parsed{};
    if (::inet_aton(text, &parsed) == 0) {
        return false;
    }
    *address = parsed.s_addr;
    return true;
}

} // namespace winsock::posix
