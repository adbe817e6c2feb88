#pragma once
// The packets of a running match: read from every session of the network manager through the
// codec's checks, a few a session and call, and applied to the avatars, their computer-opponent
// layers, the players' cursors and the match window; the local player's cursor goes out as in the
// lobby. A session that has ended is taken down: on the server its players are handed to the
// computer, whose opponents play on those still alive and keep their teams, and their cursors go;
// a client that has lost its server keeps only its own cursor.

#include "QD_CursorExchange.h"
#include "QD_PacketWait.h"
#include "net/QD_PacketReader.h"

#include <cstdint>

namespace Korrin {
class KR_Session;
} // namespace Korrin

class QD_PlayerCursors;
class QD_SessionAvatars;

// What the packets change in the window that runs the match.
class QD_MatchHost {
public:
    virtual bool is_play_started() const = 0;
    // Play may start: the waiting caption goes.
    virtual void start_play() = 0;
    // The result the server decided for this machine's team.
    virtual void show_result(bool won) = 0;

protected:
    ~QD_MatchHost() = default;
};

class QD_MatchDispatch : public QD_PacketHandler, public QD_AvatarOwnership {
public:
    // Packets taken from one session in one call, unless its receive queue is full: a peer that
    // sends faster than that is read to the end of its queue, so that its backlog is not read for
    // hours after it has gone.
    static constexpr int PACKETS_PER_CALL = 3;
    // How long the server waits for every human player's ready report before it hands those who
    // have not reported to the computer, as for a lost session.
    static constexpr float READY_LIMIT = 30.0f;

    // The host and the cursors must outlive the dispatch.
    QD_MatchDispatch(QD_MatchHost& host, QD_PlayerCursors& cursors);

    // One pass over the sessions, once a frame. An incomplete packet waits in its session for the
    // next call, for at most QD_PacketWait::LIMIT seconds of the game's clock; the first ended
    // session met is taken down and the sessions after it wait for the next call.
    void dispatch_packets();
    // At each match's start and end: the wait for the ready reports and the cursor's period count
    // from the start of the match, and the packet waits of sessions since destroyed would pass to
    // later ones made at their address.
    void reset();
    // The server's tick in milliseconds (packet 0x29), to every session.
    static void broadcast_server_tick();

    void on_packet(Korrin::KR_Session& session, const QD_Packet& packet) override;
    bool owns(const Korrin::KR_Session& session, std::uint16_t netid) const override;
    bool owns_cursor(const Korrin::KR_Session& session, std::uint8_t cursor) const override;

private:
    void on_ready(const Korrin::KR_Session& session);
    // On the server, once every human player has reported ready: play starts here and everywhere.
    void start_when_ready();
    // On the server, while play waits: past READY_LIMIT, ends the sessions of the players not ready.
    void time_out_ready(float delta);
    // Sends what is still queued for it, hands its players to computer opponents and destroys it.
    void end_session(Korrin::KR_Session& session);
    // The cursors of the players the session carried: on the server its clients', on a client
    // every other player's, whose positions came through its server.
    void delete_cursors(const QD_SessionAvatars* list) const;

    QD_MatchHost& mHost;
    QD_PlayerCursors& mCursors;
    QD_CursorExchange mCursorExchange;
    // The server reads its clients, a client its server.
    QD_PacketReader mClientReader;
    QD_PacketReader mServerReader;
    QD_PacketWait mWaits;
    float mReadyWait = 0.0f;
};
