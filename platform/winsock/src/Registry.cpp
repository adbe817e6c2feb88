#include "Registry.h"

#include "src/posix/Posix.h"
#include "winsock/Errors.h"

#include <vector>

namespace winsock::registry {

namespace {

struct Slot {
    bool open;
    SocketRecord record;
};

int gStarts = 0;
// Indexed by descriptor.
std::vector<Slot> gSlots;

void CloseAll() {
    for (Slot& slot : gSlots) {
        if (slot.open) {
            posix::CloseDescriptor(slot.record.fd);
        }
    }
    gSlots.clear();
}

} // namespace

void Start() {
    ++gStarts;
}

bool Stop() {
    if (gStarts == 0) {
        return false;
    }
    --gStarts;
    if (gStarts == 0) {
        CloseAll();
    }
    return true;
}

bool IsStarted() {
    return gStarts > 0;
}

SocketRecord* Find(const SOCKET s) {
    if (!IsStarted()) {
        WSASetLastError(WSANOTINITIALISED);
        return nullptr;
    }
    if (s >= gSlots.size() || !gSlots[s].open) {
        WSASetLastError(WSAENOTSOCK);
        return nullptr;
    }
    return &gSlots[s].record;
}

SocketRecord& Add(const int fd) {
    const std::size_t index = static_cast<std::size_t>(fd);
    if (index >= gSlots.size()) {
        gSlots.resize(index + 1);
    }
    gSlots[index] = {true, {fd, false, false, false, 0, ConnectFault::NONE}};
    return gSlots[index].record;
}

void Remove(const SOCKET s) {
    if (s < gSlots.size()) {
        gSlots[s].open = false;
    }
}

void SettleConnect(SocketRecord& record, const bool done) {
    if (!record.connecting || !done) {
        return;
    }
    record.connecting = false;
    const int error = posix::TakeSocketError(record.fd);
    if (error != 0) {
        record.connectFailed = true;
        record.pendingError = error > 0 ? error : WSAGetLastError();
    }
}

} // namespace winsock::registry
