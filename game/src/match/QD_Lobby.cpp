/*
 * Runs a network game from the first connection to the start of the match. Each frame handles at
 * most one new connection, reads the sessions' packets and sends the local cursor. The reader
 * hands packets to on_packet and can ask owns and owns_cursor what a session may speak for. The
 * answer comes from the avatar list attached to the session in accept, which is taken off again
 * before the session is destroyed. The server sends its changes to the clients, which copy them
 * into their own avatar manager.
 */
#include "QD_Lobby.h"

#include "QD_GameManager.h"
#include "QD_PlayerCursors.h"
#include "QD_SessionAvatars.h"
#include "avatar/QD_Avatar.h"

#include "avatar/QD_AvatarManager.h"
#include "data/QD_GameTables.h"
#include "net/QD_PacketWriter.h"
#include "net/QD_SessionLog.h"

#include "KR_Log.h"
#include "KR_TickManager.h"
#include "kr_network/KR_NetworkManager.h"
#include "kr_network/KR_Session.h"

#include <memory>
#include <utility>
#include <vector>

using Korrin::KR_NetworkManager;
using Korrin::KR_Session;

namespace {

// The list is null for a session that was never given an avatar, such as a refused one. The
// avatars must still exist, since their netids are read from them.
void RemoveAvatars(const QD_SessionAvatars* const list) {
    if (list == nullptr) {
        return;
    }
    for (const QD_Avatar* const avatar : list->get_avatars()) {
        QD_AvatarManager::getSingleton().remove_avatar(avatar->get_net_id());
    }
}

bool IsServer() {
    return KR_NetworkManager::getSingleton()->get_mode() == E_MODE_SERVER;
}

// The first player number after the server's own that no avatar has, or 0 when all are taken.
std::uint32_t FirstFreePlayer() {
    // With players 0, 1 and 3 present the result is 2. Zero can mean that none is free because it
    // is the server's own number.
    QD_AvatarManager& avatars = QD_AvatarManager::getSingleton();
    for (std::uint32_t index = 1; index < QD_PLAYER_COUNT; ++index) {
        if (avatars.find_by_player_index(index) == nullptr) {
            return index;
        }
    }
    return 0;
}

} // namespace

void QD_Lobby::open() {
    // The mode is read once, here, so a change between server and client needs another open before
    // packets are read.
    mReader.emplace(QD_PacketPhase::LOBBY, IsServer() ? QD_PacketSource::CLIENT : QD_PacketSource::SERVER, this);
    mCursorExchange.reset();
}

// Without a reader, read_lobby_packets returns at once, even if update_lobby is called again.
void QD_Lobby::close() {
    clear_sessions();
    mReader.reset();
    mWaits.clear();
}

void QD_Lobby::update_lobby() {
    KR_NetworkManager* const network = KR_NetworkManager::getSingleton();
    bool accepted = false;
    KR_Session* session = nullptr;
    network->update(accepted, session);
    if (accepted && session != nullptr) {
        // This is the first of two limits: a session let through here is still refused by accept
        // when no player number is free.
        if (network->get_number_of_players() > MAX_SESSIONS) {
            refuse(*session, "new connection request but closed, too much clients!");
        } else {
            accept(*session);
        }
    }
    read_lobby_packets();
    mCursorExchange.update(mGame.get_cursors());
}

void QD_Lobby::accept(KR_Session& session) {
    KIT_LOG(LOG_KIND_INFO, "QD_Lobby::accept", "new connection accepted!");
    const std::uint32_t player = FirstFreePlayer();
    // Told and dropped as on a full server: a throw would end the lobby step and leave the session
    // connected with no slot.
    if (player == 0) {
        refuse(session, "no free controler found!");
        return;
    }
    QD_Avatar& avatar = mGame.create_avatar(0, 0, player, player);
    // The session owns this list, and its presence is what makes the peer a player: count_clients,
    // owns and owns_cursor all go by it.
    auto list = std::make_unique<QD_SessionAvatars>();
    list->add(&avatar);
    session.set_session_data(std::move(list));
    KR_LOG(LOG_KIND_INFO, "QD_Lobby::accept", "new avatar created (controller_id: #%d!", static_cast<int>(player));
    // The list goes first, because the client looks up its own avatar by player number when the
    // controller packet arrives. In the other order it would find none and be left without a local
    // avatar.
    send_avatar_list();
    send_packet(session, {.id = QD_PACKET_CONTROLLER, .controller = static_cast<std::uint8_t>(player)});
}

// The session is only marked here. read_lobby_packets finds the mark and calls end_session, which
// sends the queued refusal before destroying the session.
void QD_Lobby::refuse(KR_Session& session, const char* const why) const {
    send_packet(session, {.id = QD_PACKET_SERVER_FULL});
    session.set_eof();
    KIT_LOG(LOG_KIND_WARNING, "QD_Lobby::refuse", why);
}

void QD_Lobby::read_lobby_packets() {
    if (!mReader) {
        return;
    }
    KR_NetworkManager* const network = KR_NetworkManager::getSingleton();
    const float delta = Korrin::KR_TickManager::getSingleton()->get_delta_tick();
    for (KR_Session* session = network->first(); session != nullptr; session = network->next()) {
        if (session->is_eof()) {
            // The list has changed under the walk; the others are read next frame.
            end_session(*session);
            return;
        }
        // One packet at a time: the match start hands the bytes after it to the match's reader.
        int handed = 0;
        while (!mGame.is_started() && mReader->read(*session, 1, *this) == 1) {
            ++handed;
        }
        // A packet just handled has started the match, so the sessions not yet visited are left to
        // the match's reader as well.
        if (mGame.is_started()) {
            return;
        }
        mWaits.end_if_expired(*session, handed, delta);
    }
}

// The list is taken off the session first, so it outlives the session and can be used for both the
// packet and the removal.
void QD_Lobby::end_session(KR_Session& session) {
    KR_NetworkManager* const network = KR_NetworkManager::getSingleton();
    const std::unique_ptr<QD_SessionAvatars> list = QD_SessionAvatars::take(session);
    if (IsServer()) {
        // The peer may still be owed packets, such as the refusal of a full server.
        network->send_from_fifo(session);
        if (list != nullptr) {
            std::vector<std::uint16_t> removed;
            // The netids are collected while the avatars still exist; RemoveAvatars below deletes
            // the source of these numbers.
            for (const QD_Avatar* const avatar : list->get_avatars()) {
                removed.push_back(avatar->get_net_id());
            }
            send_packet_to_all({.id = QD_PACKET_AVATARS_REMOVED, .removed = removed}, &session);
        }
    }
    KR_LOG(LOG_KIND_INFO, "QD_Lobby::end_session", "session %d is eof!", session.get_sid());
    RemoveAvatars(list.get());
    // Must precede destroy_session, after which the reference no longer names a session.
    mWaits.forget(session);
    network->destroy_session(&session);
    KR_LOG(LOG_KIND_INFO, "QD_Lobby::end_session", "new number of clients (including IA): %d",
           static_cast<int>(network->get_number_of_players()));
}

// Takes the first session anew each time, because destroying one changes the list. Unlike
// end_session it sends nothing: neither queued packets nor word of the removed avatars.
void QD_Lobby::clear_sessions() {
    KR_NetworkManager* const network = KR_NetworkManager::getSingleton();
    while (KR_Session* const session = network->first()) {
        RemoveAvatars(QD_SessionAvatars::take(*session).get());
        mWaits.forget(*session);
        network->destroy_session(session);
        KIT_LOG(LOG_KIND_INFO, "QD_Lobby::clear_sessions", "session #0 destroyed!");
    }
}

std::uint32_t QD_Lobby::count_clients() const {
    std::uint32_t clients = 0;
    for (const KR_Session* const session : KR_NetworkManager::getSingleton()->get_sessions()) {
        // A refused session that has not been ended yet has no list and does not count, so it does
        // not keep computer opponents out.
        clients += QD_SessionAvatars::of(*session) != nullptr ? 1 : 0;
    }
    return clients;
}

// Sends the full list every time. Receivers add or update by netid, so entries they already know
// are just refreshed, but an avatar left out is not removed: that takes QD_PACKET_AVATARS_REMOVED.
void QD_Lobby::send_avatar_list() const {
    std::vector<QD_AvatarListEntry> entries;
    for (const auto& [netid, avatar] : QD_AvatarManager::getSingleton().get_avatars()) {
        entries.push_back(
            {netid, static_cast<std::uint8_t>(avatar->get_class()), static_cast<std::uint8_t>(avatar->get_sex()),
             static_cast<std::uint8_t>(avatar->get_controller_id()), static_cast<std::uint8_t>(avatar->get_slot())});
    }
    send_packet_to_all({.id = QD_PACKET_AVATAR_LIST, .avatars = entries});
}

// A session without a list owns nothing.
bool QD_Lobby::owns(const KR_Session& session, const std::uint16_t netid) const {
    const QD_SessionAvatars* const list = QD_SessionAvatars::of(session);
    return list != nullptr && list->contains(netid);
}

bool QD_Lobby::owns_cursor(const KR_Session& session, const std::uint8_t cursor) const {
    const QD_SessionAvatars* const list = QD_SessionAvatars::of(session);
    return list != nullptr && list->plays(cursor);
}

void QD_Lobby::on_packet(KR_Session& session, const QD_Packet& packet) {
    switch (packet.id) {
    case QD_PACKET_AVATAR_LIST:
        on_avatar_list(packet);
        break;
    case QD_PACKET_SERVER_FULL:
        KIT_LOG(LOG_KIND_WARNING, "QD_Lobby::on_packet", "unable to connect: server is over-populated!");
        break;
    case QD_PACKET_CHARACTER_CHOICE:
        on_character_choice(session, packet);
        break;
    case QD_PACKET_CURSOR_POSITION:
        QD_CursorExchange::on_cursor(mGame.get_cursors(), session, packet);
        break;
    case QD_PACKET_AVATARS_REMOVED:
        on_avatars_removed(packet);
        break;
    case QD_PACKET_CONTROLLER:
    case QD_PACKET_MATCH_START:
        // Both packets change who plays or whether play begins, which a server settles itself in
        // accept and on_start.
        if (IsServer()) {
            log_session_line(session, LOG_KIND_WARNING, "QD_Lobby::on_packet",
                             "packet 0x%x from socket #%d ignored: it is the server's to send", packet.id,
                             session.get_sid());
        } else if (packet.id == QD_PACKET_CONTROLLER) {
            on_controller(packet);
        } else {
            // The same start as on the server, but the arena's class comes from the packet, as
            // this machine's local avatar may have another class.
            mGame.start_match(packet.avatarClass);
        }
        break;
    default:
        break;
    }
}

void QD_Lobby::on_avatar_list(const QD_Packet& packet) const {
    for (const QD_AvatarListEntry& entry : packet.avatars) {
        QD_AvatarManager::getSingleton().add_or_update_avatar(entry.netid, entry.avatarClass, entry.sex,
                                                              entry.controller, entry.slot);
        KR_LOG(LOG_KIND_INFO, "QD_Lobby::on_avatar_list",
               "avatar updated: (network id: #%d, class (type): #%d, sex (type): #%d, controller_id: #%d, slot: #%d)",
               entry.netid, entry.avatarClass, entry.sex, entry.controller, entry.slot);
    }
}

// The name index, class * QD_SEX_COUNT + sex, undoes the split made in
// QD_GameManager::choose_character.
void QD_Lobby::on_character_choice(KR_Session& session, const QD_Packet& packet) const {
    log_session_line(session, LOG_KIND_INFO, "QD_Lobby::on_character_choice",
                     "network player id #%d selected character (class) #%d (sex) #%d (%s)", packet.netid,
                     packet.avatarClass, packet.sex, QD_AVATAR_NAMES[packet.avatarClass * QD_SEX_COUNT + packet.sex]);
    QD_AvatarManager& avatars = QD_AvatarManager::getSingleton();
    const QD_Avatar* const avatar = avatars.get_avatar(packet.netid);
    if (avatar == nullptr) {
        return;
    }
    // The packet holds only the new look, so the controller and slot are passed back as this
    // machine knows them.
    avatars.add_or_update_avatar(packet.netid, packet.avatarClass, packet.sex, avatar->get_controller_id(),
                                 avatar->get_slot());
    // The sender is not left out: the client that chose changes its own avatar only when this copy
    // reaches it.
    if (IsServer()) {
        send_packet_to_all(packet);
    }
}

void QD_Lobby::on_controller(const QD_Packet& packet) const {
    if (QD_PlayerCursors* const cursors = mGame.get_cursors()) {
        cursors->select(packet.controller);
    }
    QD_AvatarManager& avatars = QD_AvatarManager::getSingleton();
    // Depends on the avatar list having arrived before; if no avatar has this number, the local
    // avatar becomes null.
    avatars.set_local_avatar(avatars.find_by_player_index(packet.controller));
}

void QD_Lobby::on_avatars_removed(const QD_Packet& packet) const {
    for (const std::uint16_t netid : packet.removed) {
        QD_AvatarManager::getSingleton().remove_avatar(netid);
    }
}
