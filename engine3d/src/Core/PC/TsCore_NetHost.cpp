#include "TsCore_NetHost.h"

#include "core/TsCore_Net.h"
#include "winsock/HostLookup.h"
#include "winsock/Socket.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace ts::net {

namespace {

constexpr int HOST_NAME_SIZE = 128;

bool IsLoopbackAddr(const char* const name) {
    return winsock::inet_addr(name) == winsock::htonl(winsock::INADDR_LOOPBACK);
}

const winsock::hostent* LookUpByAddr(const char* const dotted) {
    unsigned short fields[4] = {};
    if (std::sscanf(dotted, "%hu.%hu.%hu.%hu", &fields[0], &fields[1], &fields[2], &fields[3]) != 4) {
        return nullptr;
    }
    const unsigned char bytes[4] = {static_cast<unsigned char>(fields[0]), static_cast<unsigned char>(fields[1]),
                                    static_cast<unsigned char>(fields[2]), static_cast<unsigned char>(fields[3])};
    return winsock::gethostbyaddr(reinterpret_cast<const char*>(bytes), sizeof(bytes), winsock::AF_INET);
}

// This machine is looked up by its own name, so that its network addresses are listed.
const winsock::hostent* LookUpHost(const char* name) {
    char localName[HOST_NAME_SIZE];
    if (name == nullptr || IsLoopbackAddr(name) || IsLoopbackName(name)) {
        if (winsock::gethostname(localName, sizeof(localName)) != 0) {
            return nullptr;
        }
        name = localName;
    }
    const winsock::hostent* const entry =
        winsock::inet_addr(name) != winsock::INADDR_NONE ? LookUpByAddr(name) : winsock::gethostbyname(name);
    if (entry == nullptr || entry->h_addrtype != winsock::AF_INET || entry->h_length != 4) {
        return nullptr;
    }
    return entry;
}

int CountAddrs(const winsock::hostent* const entry) {
    int count = 0;
    while (entry->h_addr_list[count] != nullptr) {
        ++count;
    }
    return count;
}

} // namespace

bool IsLoopbackName(const char* const name) {
    static const char kLoopbackName[] = "localhost";
    if (name == nullptr || std::strlen(name) != sizeof(kLoopbackName) - 1) {
        return false;
    }
    for (std::size_t i = 0; kLoopbackName[i] != '\0'; ++i) {
        if (std::tolower(static_cast<unsigned char>(name[i])) != kLoopbackName[i]) {
            return false;
        }
    }
    return true;
}

bool FindConnectAddr(const char* const host, winsock::u_long* const outAddr) {
    if (host == nullptr || host[0] == '\0' || IsLoopbackName(host)) {
        *outAddr = winsock::htonl(winsock::INADDR_LOOPBACK);
        return true;
    }
    const winsock::u_long dotted = winsock::inet_addr(host);
    if (dotted != winsock::INADDR_NONE) {
        *outAddr = dotted;
        return true;
    }
    const winsock::hostent* const entry = winsock::gethostbyname(host);
    if (entry == nullptr || entry->h_addrtype != winsock::AF_INET || entry->h_length != 4 ||
        entry->h_addr_list[0] == nullptr) {
        return false;
    }
    std::memcpy(outAddr, entry->h_addr_list[0], sizeof(*outAddr));
    return true;
}

int GetHostAddrCount(const char* const name) {
    const winsock::hostent* const entry = LookUpHost(name);
    return entry != nullptr ? CountAddrs(entry) : 0;
}

bool GetHostAddr(const char* const name, const int index, char* const outText) {
    const winsock::hostent* const entry = outText != nullptr && index >= 0 ? LookUpHost(name) : nullptr;
    if (entry == nullptr || index >= CountAddrs(entry)) {
        return false;
    }
    const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(entry->h_addr_list[index]);
    std::snprintf(outText, ADDR_TEXT_SIZE, "%hu.%hu.%hu.%hu", static_cast<unsigned short>(bytes[0]),
                  static_cast<unsigned short>(bytes[1]), static_cast<unsigned short>(bytes[2]),
                  static_cast<unsigned short>(bytes[3]));
    return true;
}

} // namespace ts::net
