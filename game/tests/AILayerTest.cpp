// The computer-opponent layer's states and packets: humans idle between actions, computer
// opponents think on the server only, actions from packets carry their delay, a killing hit sends
// the killer's new target, and every packet goes out byte for byte.

#include "AvatarFixture.h"

#include "LoggedLines.h"
#include "PacketTestSupport.h"

#include "KR_Exception.h"
#include "kr_network/KR_Session.h"

#include "utils/Log.h"

#include <vector>

namespace {

// Adds one network session to the avatar fixture, so a test can compare what the layers send byte
// for byte. Sent cuts the queue into packets, while Packet and Action build the expected ones.
class AILayerTest : public AvatarFixture {
protected:
    void SetUp() override {
        AvatarFixture::SetUp();
        // Created after the base class is set up. The fixture only keeps the pointer and does not
        // delete the session.
        session = Korrin::KR_NetworkManager::getSingleton()->create_new_session(-1);
    }

    // The packets queued since the last call, each whole; a computer-opponent action is 11 bytes.
    std::vector<Bytes> Sent() {
        const Bytes bytes = Queued(*session);
        // Empties the queue after copying it, so the next call sees only newer packets. Tests also
        // call Sent just to throw away what their preparation queued.
        session->drop_sent(session->get_wdata_size());
        std::vector<Bytes> packets;
        for (std::size_t at = 0; at + 2 <= bytes.size();) {
            // The id alone decides the length, and everything but an action counts as six bytes.
            // Bytes of another shape would be cut in the wrong places, so the broadcast test
            // compares the raw queue.
            const std::size_t size = bytes[at] == QD_PACKET_AI_ACTION ? 11 : 6;
            // A last packet that is cut off stays short instead of reading past the end, and then
            // fails the comparison.
            packets.emplace_back(bytes.begin() + std::ptrdiff_t(at),
                                 bytes.begin() + std::ptrdiff_t(std::min(at + size, bytes.size())));
            at += size;
        }
        return packets;
    }
    // A six-byte packet of an avatar.
    static Bytes Packet(const std::uint8_t id, const QD_Avatar& avatar, const std::int16_t value) {
        const auto netid = avatar.get_net_id();
        // Low byte first: a value of 100 goes out as 0x64, 0x00, and -1 as 0xFF, 0xFF.
        return {id, 0, std::uint8_t(netid), std::uint8_t(netid >> 8), std::uint8_t(value), std::uint8_t(value >> 8)};
    }
    // The action packet, stamped with the test clock's milliseconds.
    Bytes Action(const QD_Avatar& avatar, const std::uint8_t action) const {
        const auto netid = avatar.get_net_id();
        // Uses the clock as it stands at the call, so an expected packet must be built before the
        // clock moves on from the frame that sent it.
        const auto tick = std::uint32_t(mNow);
        // The id is a literal, so the expected bytes do not follow a changed constant.
        return {0x28,
                0,
                std::uint8_t(netid),
                std::uint8_t(netid >> 8),
                action,
                std::uint8_t(tick),
                std::uint8_t(tick >> 8),
                std::uint8_t(tick >> 16),
                std::uint8_t(tick >> 24),
                0,
                0};
    }

    // Null until SetUp has run.
    Korrin::KR_Session* session = nullptr;
};

} // namespace

// The same pair runs first with the server's rules and then with the network manager set to
// client. Only the human's idle action may be sent: a computer opponent that starts to think
// queues no packet.
TEST_F(AILayerTest, HumansIdleBetweenActionsComputersThinkOnlyWhereTheRulesRun) {
    QD_Avatar& human = Add(0, 0);
    QD_Avatar& computer = Add(QD_CONTROLLER_COMPUTER, 1);
    Face(human, computer);
    EXPECT_EQ(layers.find_layer(human)->GetState(), QD_STATE_NONE) << "asked to think, not yet there";
    Frame();
    EXPECT_EQ(layers.find_layer(human)->GetState(), QD_STATE_IDLE);
    EXPECT_EQ(layers.find_layer(computer)->GetState(), QD_STATE_THINK);
    EXPECT_EQ(human.GetState(), QD_STATE_IDLE);
    EXPECT_EQ(computer.GetState(), QD_STATE_IDLE);
    EXPECT_EQ(Sent(), (std::vector<Bytes>{Action(human, QD_STATE_IDLE)}));

    // A client never thinks and sends nothing.
    Korrin::KR_NetworkManager::getSingleton()->set_mode(E_MODE_CLIENT);
    // Adding a layer for an avatar that already has one replaces it, so the computer opponent
    // starts over, now under the client's rules, and idles instead of thinking.
    layers.add_layer(computer);
    testing::internal::CaptureStderr();
    Frame();
    EXPECT_EQ(LoggedLines(testing::internal::GetCapturedStderr()),
              (std::vector<LoggedLine>{{LOG_KIND_TRACE, "making action IDLE with lag_tick = 0.000000"}}));
    EXPECT_EQ(layers.find_layer(computer)->GetState(), QD_STATE_IDLE);
    EXPECT_EQ(layers.get_layer_count(), 2u) << "the new layer took the old one's place";
    EXPECT_TRUE(Sent().empty());
}

TEST_F(AILayerTest, BroadcastQueuesItsBytesAsTheyAreForEverySessionButOnAClient) {
    QD_Avatar& avatar = Add(0, 0);
    layers.add_layer(avatar);
    Frame();
    Korrin::KR_Session* const second = Korrin::KR_NetworkManager::getSingleton()->create_new_session(-1);
    // Clears the packets of the frame above from the first session. The second was created after
    // that frame.
    Sent();
    // Five bytes with an id that no other test expects: broadcast must pass them on without
    // looking at their form.
    const Bytes bytes = {0x99, 0x00, 0x01, 0xFE, 0x07};
    layers.find_layer(avatar)->broadcast(bytes.data(), std::uint32_t(bytes.size()));
    EXPECT_EQ(Queued(*session), bytes);
    EXPECT_EQ(Queued(*second), bytes);

    Sent();
    // Sent empties only the fixture's own session, so the second has to be drained by hand.
    second->drop_sent(second->get_wdata_size());
    Korrin::KR_NetworkManager::getSingleton()->set_mode(E_MODE_CLIENT);
    layers.find_layer(avatar)->broadcast(bytes.data(), std::uint32_t(bytes.size()));
    EXPECT_TRUE(Queued(*session).empty());
    EXPECT_TRUE(Queued(*second).empty());
}

// The delay is the server tick less the packet's tick, but not below 0: at server tick 5, a packet
// from 3 is 2 late, and one from 7 would be -2 and counts as 0.
TEST_F(AILayerTest, AnActionFromAPacketStartsLateByItsDelayNeverEarly) {
    QD_Avatar& avatar = Add(0, 0);
    QD_Avatar& other = Add(1, 1);
    Face(avatar, other);
    Frame();
    Korrin::KR_TickManager::getSingleton()->update_server_tick(5.0f);
    const struct {
        float tick;
        float lag;
    } cases[] = {{3.0f, 2.0f}, {5.0f, 0.0f}, {7.0f, 0.0f}};
    for (const auto& c : cases) {
        layers.on_action(avatar.get_net_id(), QD_STATE_ATTACK, c.tick);
        EXPECT_FLOAT_EQ(layers.find_layer(avatar)->get_lag_tick(), c.lag) << c.tick;
    }
    // on_action only stores the request; the state changes in this update.
    layers.update();
    EXPECT_EQ(layers.find_layer(avatar)->GetState(), QD_STATE_ATTACK);
    EXPECT_EQ(layers.find_layer(avatar)->get_lag_tick(), 0.0f) << "for one step only";

    // An id no layer serves changes nothing; an action that is no state is refused as it comes.
    layers.on_action(999, QD_STATE_DEAD, 0.0f);
    // The count is one past the last state. The exception must come from on_action itself, not
    // from a later update.
    EXPECT_THROW(layers.on_action(avatar.get_net_id(), QD_AVATAR_STATE_COUNT, 0.0f), Korrin::Exception);
    // The attack ends by itself, and the refused action must not have left anything behind that
    // keeps the layers from returning to idle.
    Frame();
    Frame();
    EXPECT_EQ(layers.find_layer(avatar)->GetState(), QD_STATE_IDLE);
    EXPECT_EQ(layers.find_layer(other)->GetState(), QD_STATE_IDLE);
}

// Life is already 0 when the hit arrives, so a single frame runs from the hit to the death and
// gives the killer its next target.
TEST_F(AILayerTest, AKillingHitSendsLifeDeathAndTheNewTargetOfTheVictimsTarget) {
    QD_Avatar& victim = Add(0, 0);
    QD_Avatar& killer = Add(QD_CONTROLLER_COMPUTER, 1);
    QD_Avatar& next = Add(QD_CONTROLLER_COMPUTER, 2);
    Face(victim, killer);
    // next gets a layer but faces nobody, which leaves it as the one the killer can turn to.
    layers.add_layer(next);
    Frame();
    Sent();

    // Starts only now, so the preparation's log lines stay out of the exact comparison below.
    testing::internal::CaptureStderr();
    victim.set_life(0);
    layers.on_action(victim.get_net_id(), QD_STATE_HIT, 0.0f);
    Frame();
    EXPECT_EQ(LoggedLines(testing::internal::GetCapturedStderr()),
              (std::vector<LoggedLine>{{LOG_KIND_INFO, "unit #" + std::to_string(victim.get_net_id()) + " is dead!"}}));
    EXPECT_EQ(layers.find_layer(victim)->GetState(), QD_STATE_DEAD);
    EXPECT_EQ(killer.get_target(), &next);
    const auto killerId = killer.get_net_id();
    const auto nextId = next.get_net_id();
    // The order is part of the check: the hit, the life of 0, the killer's id with its new
    // target's id, the death, and last the mana.
    EXPECT_EQ(Sent(), (std::vector<Bytes>{Action(victim, QD_STATE_HIT),
                                          Packet(0x30, victim, 0),
                                          {0x34, 0, std::uint8_t(killerId), std::uint8_t(killerId >> 8),
                                           std::uint8_t(nextId), std::uint8_t(nextId >> 8)},
                                          Action(victim, QD_STATE_DEAD),
                                          Packet(0x31, victim, victim.get_mana())}));
    // Further steps must not bring the layer back to idle, as happens after an attack.
    Run(2.0f);
    EXPECT_EQ(layers.find_layer(victim)->GetState(), QD_STATE_DEAD) << "the layer stays dead";
}

TEST_F(AILayerTest, TheHealStateGivesAHundredLifeAndSendsLifeThenMana) {
    QD_Avatar& healer = Add(0, 0);
    QD_Avatar& other = Add(1, 1);
    Face(healer, other);
    Frame();
    healer.set_life(-1);
    healer.set_life(30);
    // Drops what was queued before the heal, so the comparison below starts with the heal action.
    Sent();
    testing::internal::CaptureStderr();
    layers.on_action(healer.get_net_id(), QD_STATE_HEAL, 0.0f);
    Frame();
    EXPECT_EQ(
        LoggedLines(testing::internal::GetCapturedStderr()),
        (std::vector<LoggedLine>{{LOG_KIND_TRACE, "unit #" + std::to_string(healer.get_net_id()) + " state(HEAL)"}}));
    EXPECT_EQ(healer.get_life(), match_data::kLifeMax) << "30 + 100, clamped";
    // The life packet must hold 100 and not the unclamped 130, and it comes before the mana
    // packet.
    EXPECT_EQ(Sent(), (std::vector<Bytes>{Action(healer, QD_STATE_HEAL), Packet(0x30, healer, 100),
                                          Packet(0x31, healer, healer.get_mana())}));
}
