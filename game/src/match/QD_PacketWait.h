#pragma once
// How long the incomplete packet at the front of each session has waited for its rest, so that a
// peer that sends half a packet and then falls silent ends its own session instead of holding it
// for ever. Time is counted in the tick manager's delta ticks.

#include <vector>

namespace Korrin {
class KR_Session;
} // namespace Korrin

class QD_PacketWait {
public:
    static constexpr float LIMIT = 10.0f;

    // After a read of the session that took handed packets: true once the packet still waiting at
    // the front has waited LIMIT seconds. Taking a packet starts the wait again.
    bool has_expired(const Korrin::KR_Session& session, int handed, float delta);
    // The same, and an expired wait is logged and ends the session, for its reader to take down.
    void end_if_expired(Korrin::KR_Session& session, int handed, float delta);
    void forget(const Korrin::KR_Session& session);
    void clear() { mWaits.clear(); }

private:
    struct Wait {
        const Korrin::KR_Session* session;
        float waited;
    };

    std::vector<Wait> mWaits;
};
