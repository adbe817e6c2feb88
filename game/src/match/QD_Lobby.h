#pragma once
// The lobby of a networked match, on the server and on a client: the server accepts at most three
// clients and gives each an avatar and a controller slot; both sides read the lobby packets, send
// the local player's cursor every 2 seconds and end the sessions that are over.

#include "QD_CursorExchange.h"
#include "QD_PacketWait.h"

#include "net/QD_PacketReader.h"

#include <cstdint>
#include <optional>

class QD_GameManager;

class QD_Lobby : public QD_PacketHandler, public QD_AvatarOwnership {
public:
    // With the server's own player, four.
    static constexpr std::uint32_t MAX_SESSIONS = 3;

    explicit QD_Lobby(QD_GameManager& game) : mGame(game) {}

    // Once the network mode is known: a server reads its clients, a client its server.
    void open();
    // Destroys every session with its avatars and stops reading.
    void close();

    // One frame: the network step, a new connection, the packets, the cursor.
    void update_lobby();
    void read_lobby_packets();
    // Packet 0x20 with every avatar, to every session.
    void send_avatar_list() const;
    void clear_sessions();
    // Sessions that play an avatar: those the server accepted as players.
    std::uint32_t count_clients() const;

    bool owns(const Korrin::KR_Session& session, std::uint16_t netid) const override;
    bool owns_cursor(const Korrin::KR_Session& session, std::uint8_t cursor) const override;
    void on_packet(Korrin::KR_Session& session, const QD_Packet& packet) override;

private:
    void accept(Korrin::KR_Session& session);
    void refuse(Korrin::KR_Session& session, const char* why) const;
    // Sends what is queued, tells the others which avatars go, removes them and destroys the session.
    void end_session(Korrin::KR_Session& session);

    void on_avatar_list(const QD_Packet& packet) const;
    void on_character_choice(Korrin::KR_Session& session, const QD_Packet& packet) const;
    void on_controller(const QD_Packet& packet) const;
    void on_avatars_removed(const QD_Packet& packet) const;

    QD_GameManager& mGame;
    std::optional<QD_PacketReader> mReader;
    QD_PacketWait mWaits;
    QD_CursorExchange mCursorExchange;
};
