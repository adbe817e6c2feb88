#include "winsock/Startup.h"

#include "Registry.h"
#include "winsock/Errors.h"
#include "winsock/Types.h"

namespace winsock {

namespace {

constexpr WORD kVersion = 0x0202;

} // namespace

int WSAStartup(const WORD versionRequested, const LPWSADATA data) {
    if (data == nullptr) {
        return WSAEFAULT;
    }
    if ((versionRequested & 0xFF) < 2) {
        return WSAVERNOTSUPPORTED;
    }
    data->wVersion = kVersion;
    data->wHighVersion = kVersion;
    registry::Start();
    return 0;
}

int WSACleanup() {
    if (!registry::Stop()) {
        WSASetLastError(WSANOTINITIALISED);
        return SOCKET_ERROR;
    }
    return 0;
}

} // namespace winsock
