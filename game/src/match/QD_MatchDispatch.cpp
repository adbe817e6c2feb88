/*
 * Carries the network side of a running match for server and client alike. dispatch_packets reads
 * each session with the reader for its side, and on_packet applies what arrives to the avatars,
 * the AI layers, the clock or the match host. The server starts play once no human avatar is left
 * unready, and its ready packet starts play on the clients. When a client leaves, the server hands
 * its avatars to the computer so that the match goes on. reset must come before each new match, as
 * the ready wait is kept between calls.
 */
#include "QD_MatchDispatch.h"

#include "QD_PlayerCursors.h"
#include "QD_SessionAvatars.h"
#include "ai/QD_AILayer.h"
#include "ai/QD_AILayerManager.h"
#include "avatar/QD_Avatar.h"
#include "avatar/QD_AvatarManager.h"
#include "net/QD_PacketLayout.h"
#include "net/QD_PacketWriter.h"
#include "net/QD_SessionLog.h"

#include "KR_Log.h"
#include "KR_TickManager.h"
#include "kr_network/KR_NetworkManager.h"
#include "kr_network/KR_Session.h"

#include <algorithm>
#include <memory>

using Korrin::KR_NetworkManager;
using Korrin::KR_Session;

namespace {

bool IsServer() {
    return KR_NetworkManager::getSingleton()->get_mode() == E_MODE_SERVER;
}

// Computer opponents are not waited for, and with nobody else left the answer is true. The
// server's own avatar counts too, so it has to be marked ready on this machine.
bool EveryPlayerReady() {
    for (const auto& [netid, avatar] : QD_AvatarManager::getSingleton().get_avatars()) {
        if (avatar->get_controller_id() != QD_CONTROLLER_COMPUTER && !avatar->is_ready()) {
            return false;
        }
    }
    return true;
}

void ChangeTarget(KR_Session& session, const QD_Packet& packet) {
    const QD_AvatarManager& avatars = QD_AvatarManager::getSingleton();
    QD_Avatar* const source = avatars.get_avatar(packet.netid);
    QD_Avatar* const target = avatars.get_avatar(packet.target);
    // The server may still name an avatar this machine has already let go.
    if (source == nullptr || target == nullptr) {
        log_session_line(session, LOG_KIND_INFO, "QD_MatchDispatch::on_packet",
                         "received packet for change target with unknown source or target! (packet id: 0x%x)",
                         packet.id);
        return;
    }
    source->set_target(target);
}

// The avatar changes first, so that its layer sends the new state. Without a layer the change is
// made here but not sent from here.
void AddSpellRequest(QD_Avatar& avatar, const std::uint16_t spell) {
    avatar.add_invoked_spell(spell);
    if (const QD_AILayer* const layer = QD_AILayerManager::getSingleton().find_layer(avatar)) {
        layer->send_top_spell();
    }
}

// The number is a position in the invoked list, not a spell. The layer is given it because the
// entry itself is already gone.
void RemoveSpellRequest(QD_Avatar& avatar, const std::uint16_t index) {
    avatar.remove_invoked_spell(index);
    if (const QD_AILayer* const layer = QD_AILayerManager::getSingleton().find_layer(avatar)) {
        layer->send_spell_removed(index);
    }
}

} // namespace

// The client reader gets this object to check ownership. The server reader gets none, because a
// server sends packets for every avatar, not just for its own.
QD_MatchDispatch::QD_MatchDispatch(QD_MatchHost& host, QD_PlayerCursors& cursors)
    : mHost(host), mCursors(cursors), mClientReader(QD_PacketPhase::MATCH, QD_PacketSource::CLIENT, this),
      mServerReader(QD_PacketPhase::MATCH, QD_PacketSource::SERVER, nullptr) {}

void QD_MatchDispatch::dispatch_packets() {
    KR_NetworkManager* const network = KR_NetworkManager::getSingleton();
    const bool server = IsServer();
    QD_PacketReader& reader = server ? mClientReader : mServerReader;
    const float delta = Korrin::KR_TickManager::getSingleton()->get_delta_tick();
    if (server) {
        // Runs ahead of the walk, so that a session it marks as over can be ended in the same
        // call.
        time_out_ready(delta);
    }
    mCursorExchange.update(&mCursors);
    for (KR_Session* session = network->first(); session != nullptr; session = network->next()) {
        if (session->is_eof()) {
            // What the peer sent before it closed still counts: a server's last packets hold the
            // match's result. The list changes under the walk.
            reader.read(*session, 0, *this);
            end_session(*session);
            return;
        }
        // A budget of 0 sets no limit, as in the final read above. A session whose receive space
        // is used up is drained completely; the others get at most PACKETS_PER_CALL, so that one
        // busy peer does not hold up the frame.
        const int budget = session->get_rdata_space() == 0 ? 0 : PACKETS_PER_CALL;
        // A refused packet ends the session, which the next call takes down.
        const int handed = reader.read(*session, budget, *this);
        mWaits.end_if_expired(*session, handed, delta);
    }
}

// The ready wait stays at its limit once it has run out, so without this the next match would have
// no time limit for ready reports.
void QD_MatchDispatch::reset() {
    mReadyWait = 0.0f;
    mCursorExchange.reset();
    mWaits.clear();
}

void QD_MatchDispatch::time_out_ready(const float delta) {
    // Once the limit has been passed this test returns on every later call, so the sessions below
    // are checked a single time per match.
    if (mHost.is_play_started() || mReadyWait >= READY_LIMIT) {
        return;
    }
    mReadyWait += delta;
    if (mReadyWait < READY_LIMIT) {
        return;
    }
    // One unready avatar is enough to end its session. Marking it leads to end_session, where the
    // computer takes over the avatar and the start is tried again. Sessions without a list have
    // nobody to wait for.
    for (KR_Session* const session : KR_NetworkManager::getSingleton()->get_sessions()) {
        const QD_SessionAvatars* const list = QD_SessionAvatars::of(*session);
        if (list != nullptr && std::ranges::any_of(list->get_avatars(),
                                                   [](const QD_Avatar* const avatar) { return !avatar->is_ready(); })) {
            KR_LOG(LOG_KIND_ERROR, "QD_MatchDispatch::time_out_ready",
                   "abnormal end of connection on socket #%d: no ready report for %g seconds!", session->get_sid(),
                   static_cast<double>(READY_LIMIT));
            session->set_eof();
        }
    }
}

void QD_MatchDispatch::broadcast_server_tick() {
    const float seconds = Korrin::KR_TickManager::getSingleton()->get_local_tick();
    send_packet_to_all({.id = QD_PACKET_SERVER_TICK, .tick = get_packet_tick(seconds)});
}

void QD_MatchDispatch::on_packet(KR_Session& session, const QD_Packet& packet) {
    QD_AvatarManager& avatars = QD_AvatarManager::getSingleton();
    // Looked up for every packet, though some name no avatar. The cases that use it test for null,
    // because the avatar may already be gone on this machine.
    QD_Avatar* const avatar = avatars.get_avatar(packet.netid);
    switch (packet.id) {
    case QD_PACKET_CURSOR_POSITION:
        QD_CursorExchange::on_cursor(&mCursors, session, packet);
        break;
    case QD_PACKET_AVATARS_REMOVED:
        for (const std::uint16_t netid : packet.removed) {
            avatars.remove_avatar(netid);
        }
        break;
    case QD_PACKET_READY:
        // The same packet means two things: to the server it is one client's report, to a client
        // it is the order to begin.
        if (IsServer()) {
            on_ready(session);
        } else {
            mHost.start_play();
        }
        break;
    case QD_PACKET_AI_ACTION:
        QD_AILayerManager::getSingleton().on_action(packet.netid, packet.action, get_tick_seconds(packet.tick));
        break;
    case QD_PACKET_SERVER_TICK:
        Korrin::KR_TickManager::getSingleton()->update_server_tick(get_tick_seconds(packet.tick));
        log_session_line(session, LOG_KIND_TRACE, "QD_MatchDispatch::on_packet",
                         "received new server-tick via net_stream : %d", static_cast<int>(packet.tick));
        break;
    case QD_PACKET_LIFE:
        if (avatar != nullptr) {
            avatar->set_life(packet.value);
        }
        break;
    case QD_PACKET_MANA:
        if (avatar != nullptr) {
            avatar->set_mana(packet.value);
        }
        break;
    case QD_PACKET_SPELL_ADDED:
        if (avatar != nullptr) {
            avatar->add_invoked_spell(packet.spell);
        }
        break;
    case QD_PACKET_ADD_SPELL_REQUEST:
        // Only the server acts on a request; clients change their lists on QD_PACKET_SPELL_ADDED
        // and QD_PACKET_SPELL_REMOVED.
        if (IsServer() && avatar != nullptr) {
            AddSpellRequest(*avatar, packet.spell);
        }
        break;
    case QD_PACKET_CHANGE_TARGET:
        ChangeTarget(session, packet);
        break;
    case QD_PACKET_MATCH_RESULT:
        mHost.show_result(packet.result != 0);
        QD_AILayerManager::getSingleton().update();
        break;
    case QD_PACKET_REMOVE_SPELL_REQUEST:
        if (IsServer() && avatar != nullptr) {
            RemoveSpellRequest(*avatar, packet.spell);
        }
        break;
    case QD_PACKET_SPELL_REMOVED:
        if (avatar != nullptr) {
            // Here packet.spell holds a position in the invoked list, as in the removal request,
            // so both machines must hold the list in the same order.
            avatar->remove_invoked_spell(packet.spell);
        }
        break;
    default:
        // The lobby's packets, which the reader does not let through.
        break;
    }
}

bool QD_MatchDispatch::owns(const KR_Session& session, const std::uint16_t netid) const {
    const QD_SessionAvatars* const list = QD_SessionAvatars::of(session);
    return list != nullptr && list->contains(netid);
}

bool QD_MatchDispatch::owns_cursor(const KR_Session& session, const std::uint8_t cursor) const {
    const QD_SessionAvatars* const list = QD_SessionAvatars::of(session);
    return list != nullptr && list->plays(cursor);
}

// On the server the list names the cursors of the player who left. A client's session with its
// server has no list; when it ends, the other players can no longer be followed, so every cursor
// but the local one goes. A server session without a list had no cursor to delete.
void QD_MatchDispatch::delete_cursors(const QD_SessionAvatars* const list) const {
    if (list != nullptr) {
        for (const QD_Avatar* const avatar : list->get_avatars()) {
            mCursors.delete_cursor(static_cast<int>(avatar->get_controller_id()));
        }
    } else if (!IsServer()) {
        for (int index = 0; index < QD_PLAYER_COUNT; ++index) {
            if (index != mCursors.get_selected()) {
                mCursors.delete_cursor(index);
            }
        }
    }
}

void QD_MatchDispatch::on_ready(const KR_Session& session) {
    if (const QD_SessionAvatars* const list = QD_SessionAvatars::of(session)) {
        // The report names no avatar, so it counts for all those of the session.
        for (QD_Avatar* const avatar : list->get_avatars()) {
            avatar->set_ready(true);
        }
    }
    start_when_ready();
}

// Reached from each ready report and from each departure. The first test keeps a player who leaves
// during play from starting the match again.
void QD_MatchDispatch::start_when_ready() {
    if (mHost.is_play_started() || !EveryPlayerReady()) {
        return;
    }
    mHost.start_play();
    // The tick is sent before the ready packet, so that clients have the server's time when they
    // begin to play.
    broadcast_server_tick();
    send_packet_to_all({.id = QD_PACKET_READY});
}

void QD_MatchDispatch::end_session(KR_Session& session) {
    KR_NetworkManager* const network = KR_NetworkManager::getSingleton();
    // Taking the list keeps it alive until the end of this function, past the destruction of the
    // session. On a client it is null, so the takeover below is skipped there.
    const std::unique_ptr<QD_SessionAvatars> list = QD_SessionAvatars::take(session);
    const bool server = IsServer();
    if (server) {
        network->send_from_fifo(session);
    }
    KR_LOG(LOG_KIND_INFO, "QD_MatchDispatch::end_session", "session %d is eof!", session.get_sid());
    // Before the players' controllers become the computer's.
    delete_cursors(list.get());
    // The clients keep these avatars: from now on the server plays them and sends what they do.
    if (list != nullptr) {
        for (QD_Avatar* const avatar : list->get_avatars()) {
            // Kept before it is overwritten: a player with controller 2 ends up in slot 2, with
            // QD_CONTROLLER_COMPUTER as controller.
            const std::uint32_t controller = avatar->get_controller_id();
            // A computer opponent would stand a dead mage up and cast for it: it stays as it fell.
            if (!avatar->is_dead()) {
                QD_AILayerManager::getSingleton().add_layer(*avatar);
            }
            // A computer opponent's team follows its slot.
            avatar->set_slot(controller);
            // From here EveryPlayerReady passes over this avatar, which is what lets
            // start_when_ready below succeed without its report.
            avatar->set_controller_id(QD_CONTROLLER_COMPUTER);
            KR_LOG(LOG_KIND_INFO, "QD_MatchDispatch::end_session",
                   "> player with controller_id #%d was replaced by an AI !", static_cast<int>(controller));
        }
    }
    mWaits.forget(session);
    network->destroy_session(&session);
    // A player who leaves before reporting ready no longer holds up the others.
    if (server) {
        // Comes after destroy_session, so the tick and ready packets go only to the sessions that
        // remain.
        start_when_ready();
    }
}
