/*
 * Runs the action states of one avatar and mirrors them over the network. StateHandler does the
 * work of a state on entry and on the later steps; an action lasts as long as the body's animation
 * and then asks for think, from which a client or an avatar not played by the computer goes on to
 * idle. Entering any state but think sends it to the sessions, except on a client. Healing, the
 * request for death after a fatal hit and the change of target happen on the server alone, which
 * then sends the resulting values.
 */
#include "QD_AILayer.h"

#include "QD_AIConfig.h"
#include "avatar/QD_Avatar.h"
#include "net/QD_Packet.h"
#include "net/QD_PacketLayout.h"
#include "net/QD_PacketWriter.h"

#include "KR_Exception.h"
#include "KR_Log.h"
#include "KR_TickManager.h"
#include "kr_network/KR_NetStream.h"
#include "kr_network/KR_NetworkManager.h"

#include "body/RhBody.h"

#include <algorithm>
#include <vector>

namespace {

using Korrin::KR_NetworkManager;

constexpr float kPeriodPerIntelligence = 0.02f;
constexpr std::int16_t kHealLife = 100;

E_MODE Mode() {
    return KR_NetworkManager::getSingleton()->get_mode();
}

bool IsClient() {
    return Mode() == E_MODE_CLIENT;
}

bool IsServer() {
    return Mode() == E_MODE_SERVER;
}

// The six-byte packets: an id, a net id and one 16-bit value.
QD_Packet AvatarPacket(const QD_PacketId id, const std::uint16_t netid) {
    QD_Packet packet;
    packet.id = id;
    packet.netid = netid;
    return packet;
}

void SendToServer(const QD_Packet& packet) {
    const std::vector<Korrin::KR_Session*>& sessions = KR_NetworkManager::getSingleton()->get_sessions();
    // A client's first session is taken to be the server. Without a session the request is dropped
    // silently, and the caller is not told.
    if (IsClient() && !sessions.empty()) {
        send_packet(*sessions.front(), packet);
    }
}

// Serves the log line of enter_cast only; a state without a case of its own is named as a summon.
const char* CastName(const std::uint32_t state) {
    switch (state) {
    case QD_STATE_CURSE:
        return "CURSE";
    case QD_STATE_PROTECT:
        return "PROTECT";
    case QD_STATE_HEAL:
        return "HEAL";
    default:
        return "SUMMON";
    }
}

} // namespace

void QD_AILayer::compute_action_period(const QD_AIConfig& config) {
    const auto intelligence = float(mAvatar.get_characteristic(QD_INTELLIGENCE));
    // With a base of 3 s, intelligence 50 gives 3 - 0.02 * 50 = 2 s, and from 150 up the period is
    // 0. The result is stored, so a later change of the configuration or of the intelligence needs
    // another call.
    mActionPeriod = std::max(config.min_action_time - kPeriodPerIntelligence * intelligence, 0.0f);
}

void QD_AILayer::set_lag_tick(const float lag) {
    // A packet's tick can lie ahead of the server tick it is compared with; a negative delay would
    // then make the attack longer instead of shorter.
    mLagTick = std::max(lag, 0.0f);
}

void QD_AILayer::send_action(const std::uint8_t action) const {
    if (IsClient()) {
        return;
    }
    QD_Packet packet = AvatarPacket(QD_PACKET_AI_ACTION, mAvatar.get_net_id());
    packet.action = action;
    // The tick goes along with the action so that its age can be measured on arrival.
    packet.tick = get_packet_tick(Korrin::KR_TickManager::getSingleton()->get_local_tick());
    send_packet_to_all(packet);
}

void QD_AILayer::broadcast(const void* const data, const std::uint32_t length) const {
    if (IsClient()) {
        return;
    }
    Korrin::KR_NetStream stream;
    stream.put_bytes(data, length);
    for (Korrin::KR_Session* const session : KR_NetworkManager::getSingleton()->get_sessions()) {
        stream.flush_to(*session);
    }
}

void QD_AILayer::send_top_spell() const {
    if (IsClient() || mAvatar.get_invoked_spells().empty()) {
        return;
    }
    QD_Packet packet = AvatarPacket(QD_PACKET_SPELL_ADDED, mAvatar.get_net_id());
    // Names whichever spell stands last in the list, so call this right after adding the spell and
    // before another is added.
    packet.spell = std::uint16_t(mAvatar.get_invoked_spells().back()->get_id());
    send_packet_to_all(packet);
}

void QD_AILayer::send_spell_removed(const std::uint16_t index) const {
    if (IsClient()) {
        return;
    }
    QD_Packet packet = AvatarPacket(QD_PACKET_SPELL_REMOVED, mAvatar.get_net_id());
    // The packet's spell field carries an index here, whereas send_top_spell puts a spell's id in
    // it.
    packet.spell = index;
    send_packet_to_all(packet);
}

void QD_AILayer::send_mana() const {
    if (IsClient()) {
        return;
    }
    QD_Packet packet = AvatarPacket(QD_PACKET_MANA, mAvatar.get_net_id());
    packet.value = mAvatar.get_mana();
    send_packet_to_all(packet);
}

void QD_AILayer::send_life() const {
    if (IsClient()) {
        return;
    }
    QD_Packet packet = AvatarPacket(QD_PACKET_LIFE, mAvatar.get_net_id());
    packet.value = mAvatar.get_life();
    send_packet_to_all(packet);
}

void QD_AILayer::request_spell_add(const std::uint16_t number) const {
    QD_Packet packet = AvatarPacket(QD_PACKET_ADD_SPELL_REQUEST, mAvatar.get_net_id());
    packet.spell = number;
    SendToServer(packet);
}

void QD_AILayer::request_spell_remove(const std::uint16_t index) const {
    QD_Packet packet = AvatarPacket(QD_PACKET_REMOVE_SPELL_REQUEST, mAvatar.get_net_id());
    packet.spell = index;
    SendToServer(packet);
}

bool QD_AILayer::StateHandler(const Korrin::StateMachineEvent event, const std::uint32_t state) {
    // Checked before everything else, so a state outside the avatar's range throws on every event,
    // an exit included.
    if (state >= QD_AVATAR_STATE_COUNT) {
        KR_THROW("");
    }
    // An event that arrives while IsPending holds is accepted without effect: such an entry sends
    // nothing and leaves the avatar's state as it is.
    if (state == QD_STATE_NONE || event == Korrin::SME_EXIT || IsPending()) {
        return true;
    }
    if (event == Korrin::SME_ENTER) {
        enter_state(state);
    } else if (state == QD_STATE_THINK) {
        // Idle and dead have no work on a step, so the layer stays in them until another state is
        // requested.
        think();
    } else if (state != QD_STATE_IDLE && state != QD_STATE_DEAD) {
        update_action();
    }
    return true;
}

void QD_AILayer::enter_state(const std::uint32_t state) {
    switch (state) {
    case QD_STATE_IDLE:
        send_action(std::uint8_t(state));
        mAvatar.SetState(QD_STATE_IDLE);
        if (IsClient()) {
            KR_LOG(LOG_KIND_TRACE, "QD_AILayer::enter_state", "making action IDLE with lag_tick = %f",
                   double(mLagTick));
        }
        break;
    case QD_STATE_THINK:
        // Every finished action asks for think, on clients and for human players too; this test
        // passes them on to idle, so only a computer opponent off the client goes on to decide.
        if (IsClient() || mAvatar.get_controller_id() != QD_CONTROLLER_COMPUTER) {
            SetState(QD_STATE_IDLE);
        }
        // Think belongs to the layer alone, so the avatar is shown as idle meanwhile.
        mAvatar.SetState(QD_STATE_IDLE);
        break;
    case QD_STATE_ATTACK:
        send_action(std::uint8_t(state));
        mAvatar.SetState(state);
        // An action that took time to arrive is shortened by that time.
        mActionTimer = mLagTick;
        if (IsServer()) {
            send_mana();
        }
        break;
    case QD_STATE_HIT:
        enter_hit();
        break;
    case QD_STATE_DEAD:
        send_action(std::uint8_t(state));
        KR_LOG(LOG_KIND_INFO, "QD_AILayer::enter_state", "unit #%d is dead!", int(mAvatar.get_net_id()));
        mAvatar.SetState(state);
        // The death starts from a reset timer, but StateHandler never calls update_action for it,
        // so the end of the animation does not lead back to think.
        mActionTimer.reset();
        if (IsServer()) {
            send_mana();
        }
        break;
    default:
        // Takes the remaining states, the casts; QD_STATE_NONE cannot get here because
        // StateHandler returns before the entry.
        enter_cast(state);
        break;
    }
}

void QD_AILayer::enter_cast(const std::uint32_t state) {
    send_action(std::uint8_t(state));
    KR_LOG(LOG_KIND_TRACE, "QD_AILayer::enter_cast", "unit #%d state(%s)", int(mAvatar.get_net_id()), CastName(state));
    mAvatar.SetState(state);
    // Unlike an attack, a cast does not start its timer at the network delay.
    mActionTimer.reset();
    if (!IsServer()) {
        return;
    }
    if (state == QD_STATE_HEAL) {
        // The life is added before send_life reads it, so the packet carries the healed value.
        mAvatar.add_life(kHealLife);
        send_life();
    }
    send_mana();
}

// A hit that kills sends the avatar to its death, and its target on to its next opponent.
void QD_AILayer::enter_hit() {
    send_action(QD_STATE_HIT);
    mAvatar.SetState(QD_STATE_HIT);
    mActionTimer.reset();
    if (!IsServer()) {
        return;
    }
    // No life is taken here: the damage must have been applied before this state is entered, as
    // both the packet and is_dead read the life left after it.
    send_life();
    if (!mAvatar.is_dead()) {
        return;
    }
    SetState(QD_STATE_DEAD);
    // The dead avatar's target is the one that has to look for a new opponent, so the packet below
    // carries the target's net id and the id of its next opponent. If none is left, no packet is
    // sent.
    QD_Avatar* const target = mAvatar.get_target();
    if (target == nullptr) {
        return;
    }
    target->select_next_target();
    if (const QD_Avatar* const next = target->get_target()) {
        QD_Packet packet = AvatarPacket(QD_PACKET_CHANGE_TARGET, target->get_net_id());
        packet.target = next->get_net_id();
        send_packet_to_all(packet);
    }
}

void QD_AILayer::update_action() {
    mActionTimer.update();
    // The duration is asked for on each step, so it follows the animation the body is playing now.
    // An avatar without a body has no animation to wait for and counts as 0 s.
    const RhBody* const body = mAvatar.get_body();
    const float duration = body != nullptr ? body->getBonesGroupAnimDuration(0) : 0.0f;
    if (mActionTimer.reach(duration)) {
        SetState(QD_STATE_THINK);
    }
}
