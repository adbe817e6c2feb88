#pragma once
// Sessions filled and read as the network manager would, and packets compared field by field.

#include "net/QD_Packet.h"

#include "kr_network/KR_Session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

inline void Receive(Korrin::KR_Session& session, const Bytes& bytes) {
    // An empty vector's data may be null, which memcpy must not be given.
    if (bytes.empty()) {
        return;
    }
    std::memcpy(session.get_rdata() + session.get_rdata_size(), bytes.data(), bytes.size());
    session.add_rdata_size(static_cast<std::uint32_t>(bytes.size()));
}

inline Bytes Queued(const Korrin::KR_Session& session) {
    return Bytes(session.get_wdata(), session.get_wdata() + session.get_wdata_size());
}

inline testing::AssertionResult SamePacket(const QD_Packet& a, const QD_Packet& b) {
    const bool same = a.id == b.id && a.netid == b.netid && a.target == b.target && a.spell == b.spell &&
                      a.value == b.value && a.avatarClass == b.avatarClass && a.sex == b.sex && a.cursor == b.cursor &&
                      a.x == b.x && a.y == b.y && a.controller == b.controller && a.action == b.action &&
                      a.tick == b.tick && a.result == b.result && std::ranges::equal(a.avatars, b.avatars) &&
                      std::ranges::equal(a.removed, b.removed);
    if (same) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "packets " << +a.id << " and " << +b.id << " differ";
}
