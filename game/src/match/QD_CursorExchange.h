#pragma once
// The players' cursors over the network, in the lobby and in the match alike: every PERIOD seconds
// the local player's cursor goes out, a client's to its server and the server's to every session;
// a position received sends that player's cursor gliding there, and the server passes it on to
// every session but the one it came from.

#include "KR_Timer.h"

namespace Korrin {
class KR_Session;
} // namespace Korrin

class QD_PlayerCursors;
struct QD_Packet;

class QD_CursorExchange {
public:
    static constexpr float PERIOD = 2.0f;

    // The period counts from here.
    void reset() { mTimer.reset(); }
    // Once a frame: the clock, and the local player's cursor when its time has come. Nothing is
    // sent while the front end has no cursors or no local one.
    void update(const QD_PlayerCursors* cursors);
    // A position received, already checked against its sender.
    static void on_cursor(QD_PlayerCursors* cursors, const Korrin::KR_Session& session, const QD_Packet& packet);

private:
    Korrin::KR_Timer mTimer;
};
