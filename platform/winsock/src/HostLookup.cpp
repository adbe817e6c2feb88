#include "winsock/HostLookup.h"

#include "Registry.h"
#include "src/posix/Posix.h"
#include "winsock/Errors.h"
#include "winsock/TestHooks.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace winsock {

namespace {

struct HostEntryStorage {
    std::string name;
    std::vector<std::uint32_t> addresses;
    std::vector<char*> addressPointers;
    char* noAliases[1] = {nullptr};
    hostent entry{};
};

HostEntryStorage gHost;
std::string gLocalHostName;
bool gLocalHostNameSet = false;
char gAddressText[16];

bool LocalHostName(std::string* const out) {
    if (gLocalHostNameSet) {
        *out = gLocalHostName;
        return true;
    }
    return posix::HostName(out);
}

hostent* PublishEntry() {
    gHost.addressPointers.clear();
    for (std::uint32_t& address : gHost.addresses) {
        gHost.addressPointers.push_back(reinterpret_cast<char*>(&address));
    }
    gHost.addressPointers.push_back(nullptr);
    gHost.entry.h_name = gHost.name.data();
    gHost.entry.h_aliases = gHost.noAliases;
    gHost.entry.h_addrtype = AF_INET;
    gHost.entry.h_length = sizeof(std::uint32_t);
    gHost.entry.h_addr_list = gHost.addressPointers.data();
    return &gHost.entry;
}

} // namespace

void SetLocalHostName(const char* const name) {
    gLocalHostNameSet = name != nullptr;
    gLocalHostName = name != nullptr ? name : "";
}

int gethostname(char* const name, const int namelen) {
    if (!registry::IsStarted()) {
        WSASetLastError(WSANOTINITIALISED);
        return SOCKET_ERROR;
    }
    std::string host;
    if (name == nullptr || namelen <= 0) {
        WSASetLastError(WSAEFAULT);
        return SOCKET_ERROR;
    }
    if (!LocalHostName(&host)) {
        return SOCKET_ERROR;
    }
    if (host.size() >= static_cast<std::size_t>(namelen)) {
        WSASetLastError(WSAEFAULT);
        return SOCKET_ERROR;
    }
    std::memcpy(name, host.c_str(), host.size() + 1);
    return 0;
}

hostent* gethostbyname(const char* const name) {
    if (!registry::IsStarted()) {
        WSASetLastError(WSANOTINITIALISED);
        return nullptr;
    }
    std::string host = name != nullptr ? name : "";
    // As on Windows, no name stands for this machine.
    if (host.empty() && !LocalHostName(&host)) {
        return nullptr;
    }
    std::string canonical;
    std::vector<std::uint32_t> addresses;
    if (!posix::ResolveName(host.c_str(), &canonical, &addresses)) {
        return nullptr;
    }
    gHost.name = canonical;
    gHost.addresses = addresses;
    return PublishEntry();
}

hostent* gethostbyaddr(const char* const addr, const int len, const int type) {
    if (!registry::IsStarted()) {
        WSASetLastError(WSANOTINITIALISED);
        return nullptr;
    }
    if (type != AF_INET) {
        WSASetLastError(WSAEAFNOSUPPORT);
        return nullptr;
    }
    if (addr == nullptr || len != static_cast<int>(sizeof(std::uint32_t))) {
        WSASetLastError(WSAEFAULT);
        return nullptr;
    }
    std::uint32_t address = 0;
    std::memcpy(&address, addr, sizeof(address));
    std::string name;
    if (!posix::ResolveAddress(address, &name)) {
        return nullptr;
    }
    gHost.name = name;
    gHost.addresses.assign(1, address);
    return PublishEntry();
}

u_long inet_addr(const char* const cp) {
    std::uint32_t address = 0;
    if (cp == nullptr || !posix::ParseAddress(cp, &address)) {
        return INADDR_NONE;
    }
    return address;
}

char* inet_ntoa(const in_addr in) {
    unsigned char bytes[4];
    std::memcpy(bytes, &in.s_addr, sizeof(bytes));
    std::snprintf(gAddressText, sizeof(gAddressText), "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
    return gAddressText;
}

} // namespace winsock
