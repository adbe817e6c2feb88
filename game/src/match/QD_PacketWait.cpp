/*
 * Keeps one timer for each session, found by the session's address and fed by the caller's time
 * step and the number of packets its last read took.
 */
#include "QD_PacketWait.h"

#include "KR_Log.h"
#include "kr_network/KR_Session.h"

#include <algorithm>

bool QD_PacketWait::has_expired(const Korrin::KR_Session& session, const int handed, const float delta) {
    if (session.get_rfifo_rest() == 0) {
        forget(session);
        return false;
    }
    const auto found = std::ranges::find(mWaits, &session, &Wait::session);
    // The call that first finds unread bytes starts the wait at 0 and its own delta is not
    // counted: with deltas of 4 seconds the next calls give 4, 8 and 12, and the last of these
    // expires.
    if (found == mWaits.end()) {
        mWaits.push_back({&session, 0.0f});
        return false;
    }
    found->waited = handed > 0 ? 0.0f : found->waited + delta;
    return found->waited >= LIMIT;
}

void QD_PacketWait::forget(const Korrin::KR_Session& session) {
    std::erase_if(mWaits, [&session](const Wait& wait) { return wait.session == &session; });
}

void QD_PacketWait::end_if_expired(Korrin::KR_Session& session, const int handed, const float delta) {
    // A session already ended is passed over, so its end is not logged twice.
    if (session.is_eof() || !has_expired(session, handed, delta)) {
        return;
    }
    KR_LOG(LOG_KIND_ERROR, "QD_PacketWait::end_if_expired",
           "abnormal end of connection on socket #%d: packet incomplete for %g seconds!", session.get_sid(),
           static_cast<double>(LIMIT));
    session.set_eof();
}
