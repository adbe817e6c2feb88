/*
 * Checks the packets' wire form against byte sequences written out by hand, in both directions.
 * One table pairs each packet with its bytes; the main test writes the packet into one session,
 * then feeds the table's bytes to another and reads them back through a small wrapper around two
 * phase-bound readers. The remaining tests cover what the table cannot: data to be skipped,
 * sending to several sessions, length limits, tick conversion and rooms too small for a list.
 */
#include "net/QD_PacketLayout.h"
#include "net/QD_PacketReader.h"
#include "net/QD_PacketWriter.h"

#include "PacketTestSupport.h"

#include "KR_Exception.h"
#include "kr_network/KR_NetworkManager.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <span>

using Korrin::KR_Session;

namespace {

// The packets only view these two arrays, so the arrays must live as long as the table.
// Neighbouring fields mostly differ, so a swapped pair shows up in the bytes.
const QD_AvatarListEntry AVATARS[] = {{5, 3, 1, 2, 0}, {0x1234, 7, 0, 4, 3}};
const std::uint16_t REMOVED[] = {0x0102, 0xBEEF};

struct WireCase {
    QD_Packet packet;
    Bytes bytes;
};

// Every packet with fields that tell byte order and offsets apart.
const std::vector<WireCase>& WireCases() {
    // Numbers go low byte first: x = 639 is 0x027F and becomes 0x7F, 0x02, and the life value -2
    // becomes 0xFE, 0xFF. A list has a two-byte count before its entries, and the computer action
    // ends in a two-byte data length, here zero.
    static const std::vector<WireCase> cases = {
        {{.id = QD_PACKET_AVATAR_LIST, .avatars = AVATARS}, {0x20, 0, 2, 0, 5, 0, 3, 1, 2, 0, 0x34, 0x12, 7, 0, 4, 3}},
        {{.id = QD_PACKET_SERVER_FULL}, {0x21, 0}},
        {{.id = QD_PACKET_CHARACTER_CHOICE, .netid = 0x0A0B, .avatarClass = 6, .sex = 1}, {0x22, 0, 0x0B, 0x0A, 6, 1}},
        {{.id = QD_PACKET_CURSOR_POSITION, .cursor = 3, .x = 639, .y = 0x01DF}, {0x23, 0, 3, 0x7F, 0x02, 0xDF, 0x01}},
        {{.id = QD_PACKET_CONTROLLER, .controller = 2}, {0x24, 0, 2}},
        {{.id = QD_PACKET_AVATARS_REMOVED, .removed = REMOVED}, {0x25, 0, 2, 0x02, 0x01, 0xEF, 0xBE}},
        {{.id = QD_PACKET_MATCH_START, .avatarClass = 4}, {0x26, 0, 4}},
        {{.id = QD_PACKET_READY}, {0x27, 0}},
        {{.id = QD_PACKET_AI_ACTION, .netid = 0x0201, .action = 9, .tick = 0x0A0B0C0D},
         {0x28, 0, 0x01, 0x02, 9, 0x0D, 0x0C, 0x0B, 0x0A, 0, 0}},
        {{.id = QD_PACKET_SERVER_TICK, .tick = 0x11223344}, {0x29, 0, 0x44, 0x33, 0x22, 0x11}},
        {{.id = QD_PACKET_LIFE, .netid = 3, .value = -2}, {0x30, 0, 3, 0, 0xFE, 0xFF}},
        {{.id = QD_PACKET_MANA, .netid = 0x0300, .value = 0x1234}, {0x31, 0, 0, 3, 0x34, 0x12}},
        {{.id = QD_PACKET_SPELL_ADDED, .netid = 8, .spell = 14}, {0x32, 0, 8, 0, 14, 0}},
        {{.id = QD_PACKET_ADD_SPELL_REQUEST, .netid = 9, .spell = 1}, {0x33, 0, 9, 0, 1, 0}},
        {{.id = QD_PACKET_CHANGE_TARGET, .netid = 0x0102, .target = 0x0304}, {0x34, 0, 2, 1, 4, 3}},
        {{.id = QD_PACKET_MATCH_RESULT, .result = 1}, {0x35, 0, 1}},
        {{.id = QD_PACKET_REMOVE_SPELL_REQUEST, .netid = 9, .spell = 4}, {0x36, 0, 9, 0, 4, 0}},
        {{.id = QD_PACKET_SPELL_REMOVED, .netid = 0xFFFF, .spell = 0}, {0x37, 0, 0xFF, 0xFF, 0, 0}},
    };
    return cases;
}

// Reads every packet as a client reads its server, in the phase the packet belongs to; the lists of
// a packet taken live in its reader.
class ServerPackets {
public:
    // Looks at the id without consuming it, so at least two bytes must already be queued. An id
    // without a layout goes to the match reader.
    QD_PacketStatus take(KR_Session& session, QD_Packet& packet) {
        const QD_PacketLayout* const layout = find_packet_layout(session.get_rdata_uint16(0));
        return (layout != nullptr && layout->readInLobby ? mLobby : mMatch).take(session, packet);
    }

private:
    QD_PacketReader mLobby{QD_PacketPhase::LOBBY, QD_PacketSource::SERVER, nullptr};
    QD_PacketReader mMatch{QD_PacketPhase::MATCH, QD_PacketSource::SERVER, nullptr};
};

} // namespace

TEST(PacketLayoutTest, EveryPacketIsWrittenAndReadByteForByte) {
    // Ten ids in the first range and eight in the second make 18; a new packet needs its own row
    // and a higher count here.
    ASSERT_EQ(WireCases().size(), 18u) << "ids 0x20 to 0x29 and 0x30 to 0x37";
    ServerPackets reader;
    for (const WireCase& each : WireCases()) {
        SCOPED_TRACE(testing::Message() << "packet 0x" << std::hex << each.packet.id);
        KR_Session sender;
        send_packet(sender, each.packet);
        // Comparing with fixed bytes, not just reading back what was sent, keeps matching mistakes
        // in writer and reader from cancelling out.
        EXPECT_EQ(Queued(sender), each.bytes);
        EXPECT_EQ(get_packet_size(each.packet), each.bytes.size());

        KR_Session receiver;
        Receive(receiver, each.bytes);
        QD_Packet read;
        ASSERT_EQ(reader.take(receiver, read), QD_PacketStatus::PACKET);
        EXPECT_TRUE(SamePacket(read, each.packet));
        EXPECT_EQ(receiver.get_rfifo_rest(), 0u) << "the whole packet is consumed";
    }
}

TEST(PacketLayoutTest, TheOneAvatarListOfTheProtocolNotes) {
    KR_Session session;
    Receive(session, {0x20, 0x00, 0x01, 0x00, 0x05, 0x00, 0x03, 0x01, 0x02, 0x00});
    ServerPackets reader;
    QD_Packet packet;
    ASSERT_EQ(reader.take(session, packet), QD_PacketStatus::PACKET);
    ASSERT_EQ(packet.avatars.size(), 1u);
    EXPECT_EQ(packet.avatars[0],
              (QD_AvatarListEntry{.netid = 5, .avatarClass = 3, .sex = 1, .controller = 2, .slot = 0}));
}

TEST(PacketLayoutTest, ComputerActionDataIsSkipped) {
    KR_Session session;
    // The eleven bytes up to 3, 0 are the action with its data length of 3; 0xE8, 0x03, 0, 0 is
    // tick 1000. If the three data bytes stayed queued, the next id would be read as 0xBBAA.
    Receive(session, {0x28, 0, 7, 0, 3, 0xE8, 0x03, 0, 0, 3, 0, 0xAA, 0xBB, 0xCC, 0x35, 0, 0});
    ServerPackets reader;
    QD_Packet packet;
    ASSERT_EQ(reader.take(session, packet), QD_PacketStatus::PACKET);
    EXPECT_EQ(packet.netid, 7);
    EXPECT_EQ(packet.action, 3);
    EXPECT_EQ(packet.tick, 1000u);
    ASSERT_EQ(reader.take(session, packet), QD_PacketStatus::PACKET) << "the next packet follows the data";
    EXPECT_EQ(packet.id, QD_PACKET_MATCH_RESULT);
}

TEST(PacketLayoutTest, SendingToAllSkipsTheOneGiven) {
    Korrin::KR_NetworkManager* const manager = Korrin::KR_NetworkManager::getSingleton();
    KR_Session* const first = manager->create_new_session(-1);
    KR_Session* const second = manager->create_new_session(-1);
    send_packet_to_all({.id = QD_PACKET_LIFE, .netid = 1, .value = 50});
    send_packet_to_all({.id = QD_PACKET_CURSOR_POSITION, .cursor = 1, .x = 2, .y = 3}, first);
    EXPECT_EQ(Queued(*first), (Bytes{0x30, 0, 1, 0, 50, 0}));
    EXPECT_EQ(Queued(*second), (Bytes{0x30, 0, 1, 0, 50, 0, 0x23, 0, 1, 2, 0, 3, 0}));
    // The manager is shared by the whole process, so it is torn down here; neither session pointer
    // may be used afterwards.
    Korrin::KR_NetworkManager::destroy_singleton();
}

TEST(PacketLayoutTest, APacketTooLongToWriteThrows) {
    const std::vector<QD_AvatarListEntry> tooMany(QD_AVATAR_LIST_MAX + 1);
    KR_Session session;
    EXPECT_THROW(send_packet(session, {.id = QD_PACKET_AVATAR_LIST, .avatars = tooMany}), Korrin::Exception);
    const std::vector<QD_AvatarListEntry> most(QD_AVATAR_LIST_MAX);
    send_packet(session, {.id = QD_PACKET_AVATAR_LIST, .avatars = most});
    // Four bytes of id and count plus six per entry leave four bytes free, too few for another
    // entry. The session is the one used for the refused send, so the exact size also shows that
    // nothing of that send stayed queued.
    EXPECT_EQ(session.get_wdata_size(), KR_Session::RDATA_MAX - 4) << "the longest list fits a receive queue";
    EXPECT_THROW(send_packet(session, {.id = static_cast<QD_PacketId>(0x2A)}), Korrin::Exception);
}

TEST(PacketLayoutTest, TicksTravelAsWholeMilliseconds) {
    // Fractions are dropped, not rounded: 12345.6 ms gives 12345. Negative, huge and NaN times
    // need their own handling, because converting a float outside the integer's range is undefined
    // in C++.
    EXPECT_EQ(get_packet_tick(12.3456f), 12345u);
    EXPECT_EQ(get_packet_tick(-1.0f), 0u);
    EXPECT_EQ(get_packet_tick(1e10f), 0xFFFFFFFFu);
    EXPECT_EQ(get_packet_tick(NAN), 0u);
    EXPECT_FLOAT_EQ(get_tick_seconds(2500), 2.5f);
}

TEST(PacketLayoutTest, DecodingIntoTooSmallARoomThrowsBeforeWritingPastIt) {
    KR_Session session;
    Receive(session, {0x20, 0, 2, 0, 5, 0, 3, 1, 2, 0, 6, 0, 3, 1, 2, 1});
    std::array<QD_AvatarListEntry, 2> avatars{};
    std::array<std::uint16_t, 1> removed{};
    QD_Packet packet;
    // Two entries arrive but the span offers room for one; the array's second element lies just
    // behind it and would reveal an overrun.
    EXPECT_THROW(decode_packet(session, packet, std::span(avatars).first(1), removed), Korrin::Exception);
    EXPECT_EQ(avatars[0].netid, 5) << "the room is filled up to its end";
    EXPECT_EQ(avatars[1], QD_AvatarListEntry{}) << "and no further";

    KR_Session removal;
    Receive(removal, {0x25, 0, 2, 1, 0, 2, 0});
    EXPECT_THROW(decode_packet(removal, packet, avatars, removed), Korrin::Exception);
    EXPECT_EQ(removed[0], 1);
}
