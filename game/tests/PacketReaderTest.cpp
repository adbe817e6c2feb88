/*
 * Feeds raw bytes to a packet reader and checks what comes out: the packets handed on, the bytes
 * left in the session's queue, and the sessions closed with a logged reason. Receive appends bytes
 * to a KR_Session, a reader built for one phase and one source takes whole packets from the front,
 * and Recorder notes the ids it is handed. AvatarList answers which session plays which avatar or
 * cursor, which a reader of client packets cannot do without. Two-byte numbers are written low
 * byte first, so 0x20, 0x00 is id 0x20.
 */
#include "net/QD_PacketReader.h"

#include "LoggedLines.h"
#include "PacketTestSupport.h"

#include "KR_Exception.h"

#include "testing/ReportCapture.h"

#include "utils/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using Korrin::KR_Session;

namespace {

// Which avatars and cursors each client plays, as the game manager would answer.
class AvatarList : public QD_AvatarOwnership {
public:
    // Sessions are told apart by address, so a session has to stay where it is for as long as the
    // list is asked about it.
    void add(const KR_Session& session, const std::uint16_t netid) { mOwned.emplace_back(&session, netid); }
    void add_cursor(const KR_Session& session, const std::uint8_t cursor) { mCursors.emplace_back(&session, cursor); }
    bool owns(const KR_Session& session, const std::uint16_t netid) const override {
        return std::ranges::find(mOwned, std::make_pair(&session, netid)) != mOwned.end();
    }
    bool owns_cursor(const KR_Session& session, const std::uint8_t cursor) const override {
        return std::ranges::find(mCursors, std::make_pair(&session, cursor)) != mCursors.end();
    }

private:
    // The pointers are compared and not followed; one session may hold several entries, and one
    // number may be held by several sessions, as cursor 1 is in the hostile cases.
    std::vector<std::pair<const KR_Session*, std::uint16_t>> mOwned;
    std::vector<std::pair<const KR_Session*, std::uint8_t>> mCursors;
};

// Stands in for the game's side of the reader, and can fail on a chosen id to show what an
// exception from a handler does to the queue.
class Recorder : public QD_PacketHandler {
public:
    void on_packet(KR_Session& session, const QD_Packet& packet) override {
        // Noted before the throw, so a packet whose handling fails still appears in ids.
        ids.push_back(packet.id);
        if (throwOn == packet.id) {
            KR_THROW("received packet for change target with unknown source or target! (packet id: 0x34)");
        }
        (void)session;
    }

    std::vector<std::uint16_t> ids;
    // Holds the id to fail on; -1 matches none of the packets sent here, so by default nothing
    // throws.
    int throwOn = -1;
};

} // namespace

TEST(PacketReaderTest, APartialPacketWaitsForItsRest) {
    KR_Session session;
    Recorder handler;
    QD_PacketReader reader(QD_PacketPhase::LOBBY, QD_PacketSource::SERVER, nullptr);
    // A list is 4 bytes, id and count, plus 6 for each avatar: id 5, class 3, sex 1, controller 2,
    // slot 0. With one avatar that makes 10 bytes.
    const Bytes list = {0x20, 0x00, 0x01, 0x00, 0x05, 0x00, 0x03, 0x01, 0x02, 0x00};

    // The first cut falls inside the id, and the next, after 5 bytes, inside the avatar's entry.
    // Neither the missing id nor a known but unfinished length may consume anything or end the
    // session.
    Receive(session, {list.begin(), list.begin() + 1});
    EXPECT_EQ(reader.read(session, 0, handler), 0);
    Receive(session, {list.begin() + 1, list.begin() + 5});
    EXPECT_EQ(reader.read(session, 0, handler), 0);
    EXPECT_EQ(session.get_rfifo_rest(), 5u) << "the bytes wait in the queue";
    Receive(session, {list.begin() + 5, list.end()});
    EXPECT_EQ(reader.read(session, 0, handler), 1);
    EXPECT_EQ(session.get_rdata_size(), 0u);

    Receive(session, {0x20, 0x00, 0x00, 0x00});
    QD_Packet packet;
    EXPECT_EQ(reader.take(session, packet), QD_PacketStatus::PACKET) << "an empty list is 4 bytes";
    EXPECT_TRUE(packet.avatars.empty());
    EXPECT_FALSE(session.is_eof());
}

// A budget of 0 sets no limit on the packets of one read; a positive one stops the read and leaves
// the rest queued for the next call.
TEST(PacketReaderTest, PacketsOfOneReadAreAllTakenWithinTheBudget) {
    KR_Session session;
    Recorder handler;
    QD_PacketReader lobby(QD_PacketPhase::LOBBY, QD_PacketSource::SERVER, nullptr);
    // Two whole packets of 3 bytes each, then one byte of a third. The read counts 2 and leaves
    // that single byte, now at index 0.
    Receive(session, {0x24, 0, 2, 0x26, 0, 5, 0x22});
    EXPECT_EQ(lobby.read(session, 0, handler), 2);
    EXPECT_EQ(session.get_rdata_size(), 1u) << "consumed bytes are dropped, the partial one moves to the front";
    EXPECT_EQ(session.get_rdata_uint8(0), 0x22);

    QD_PacketReader match(QD_PacketPhase::MATCH, QD_PacketSource::SERVER, nullptr);
    KR_Session inMatch;
    for (int i = 0; i < 5; ++i) {
        Receive(inMatch, {0x23, 0, 1, 2, 0, 3, 0});
    }
    EXPECT_EQ(match.read(inMatch, 3, handler), 3);
    // Five cursor packets of 7 bytes are 35; three taken use 21 and leave 14, which the next read
    // finishes below its budget.
    EXPECT_EQ(inMatch.get_rdata_size(), 14u);
    EXPECT_EQ(match.read(inMatch, 3, handler), 2);
    EXPECT_EQ(handler.ids, (std::vector<std::uint16_t>{0x24, 0x26, 0x23, 0x23, 0x23, 0x23, 0x23}));
}

// The reader moves past a packet before its handler's exception gets out. Otherwise the next read
// would meet the same packet and throw again, and the packets behind it would never be reached.
TEST(PacketReaderTest, AHandlerThatThrowsHasHadItsPacketConsumed) {
    KR_Session session;
    Recorder handler;
    handler.throwOn = QD_PACKET_CHANGE_TARGET;
    QD_PacketReader reader(QD_PacketPhase::MATCH, QD_PacketSource::SERVER, nullptr);
    Receive(session, {0x34, 0, 1, 0, 2, 0, 0x27, 0});
    // The 6 bytes of 0x34 are gone although its handler threw; the 2 bytes of 0x27 stay and are
    // handed on by the second read. Unlike bad bytes, a handler's exception reaches the caller.
    EXPECT_THROW(reader.read(session, 0, handler), Korrin::Exception);
    EXPECT_EQ(session.get_rdata_size(), 2u) << "compacted on the way out";
    EXPECT_EQ(reader.read(session, 0, handler), 1);
    EXPECT_EQ(handler.ids, (std::vector<std::uint16_t>{0x34, 0x27}));
}

TEST(PacketReaderTest, AServerLetsClientsSpeakOnlyForTheirOwnAvatars) {
    KR_Session client;
    AvatarList avatars;
    avatars.add(client, 7);
    avatars.add_cursor(client, 2);
    Recorder handler;
    QD_PacketReader lobby(QD_PacketPhase::LOBBY, QD_PacketSource::CLIENT, &avatars);
    QD_PacketReader match(QD_PacketPhase::MATCH, QD_PacketSource::CLIENT, &avatars);
    // The character choice names avatar 7 and the cursor packet cursor 2, both this client's. The
    // cursor's 0, 1 pairs are 256 for x and for y, well inside the screen.
    Receive(client, {0x22, 0, 7, 0, 1, 0, 0x23, 0, 2, 0, 1, 0, 1});
    EXPECT_EQ(lobby.read(client, 0, handler), 2);
    // A client's copies of these are the server's to consume without effect.
    Receive(client, {0x24, 0, 2, 0x26, 0, 3});
    EXPECT_EQ(lobby.read(client, 0, handler), 2);
    // Spell 14 and invoked-spell index 4 are the highest values let through; the hostile cases
    // below show 15 and 5 refused.
    Receive(client, {0x27, 0, 0x33, 0, 7, 0, 14, 0, 0x36, 0, 7, 0, 4, 0});
    EXPECT_EQ(match.read(client, 0, handler), 3);
    EXPECT_FALSE(client.is_eof());

    // Without an owner list a reader could not check a client's claims, so the constructor refuses
    // the pair. Readers of a server's packets are built with null throughout these tests.
    EXPECT_THROW(QD_PacketReader(QD_PacketPhase::LOBBY, QD_PacketSource::CLIENT, nullptr), Korrin::Exception);
}

// Avatar 7 belongs to nobody here, and no owner list is given: ownership is checked for packets
// from clients, not for those from the server.
TEST(PacketReaderTest, AClientTakesTheRequestsMeantForTheServer) {
    KR_Session server;
    Recorder handler;
    QD_PacketReader reader(QD_PacketPhase::MATCH, QD_PacketSource::SERVER, nullptr);
    Receive(server, {0x33, 0, 7, 0, 1, 0, 0x36, 0, 7, 0, 0, 0});
    EXPECT_EQ(reader.read(server, 0, handler), 2) << "consumed; the handler decides that they do nothing";
    EXPECT_FALSE(server.is_eof());
}

// Each case puts one bad session between two good ones and reads all three through the same
// reader. The bad one must be closed with a single logged reason, and read must return normally so
// that the session after it is still served.
TEST(PacketReaderTest, AHostilePacketEndsOnlyItsSession) {
    // The label what names the case in a failure's trace; reason is a piece of the text that must
    // appear in the logged line.
    struct HostileCase {
        const char* what;
        QD_PacketPhase phase;
        QD_PacketSource source;
        Bytes bytes;
        const char* reason;
    };
    const QD_PacketPhase LOBBY = QD_PacketPhase::LOBBY;
    const QD_PacketPhase MATCH = QD_PacketPhase::MATCH;
    const QD_PacketSource SERVER = QD_PacketSource::SERVER;
    const QD_PacketSource CLIENT = QD_PacketSource::CLIENT;
    // Sizes are refused from the header alone, without waiting for bytes that could never fit:
    // 0x0155 is 341 avatars, and 4 + 341 * 6 = 2050; 0x07F6 is 2038 bytes of action data, and with
    // the 11 before them 2049. Spell 300 is sent as 0x2C, 1, which is 44 + 256. A client's 0x28 is
    // refused by its id: even with the good packet behind it there are 9 bytes, fewer than its
    // header needs.
    const HostileCase cases[] = {
        {"list longer than a queue", LOBBY, SERVER, {0x20, 0, 0x55, 0x01}, "(avatar list) of 2050 bytes can never fit"},
        {"action data longer than a queue",
         MATCH,
         SERVER,
         {0x28, 0, 1, 0, 3, 0, 0, 0, 0, 0xF6, 0x07},
         "(computer-opponent action) of 2049 bytes can never fit"},
        {"class 200", LOBBY, CLIENT, {0x22, 0, 7, 0, 200, 0}, "class 200 out of range in packet 0x22"},
        {"listed class 200", LOBBY, SERVER, {0x20, 0, 1, 0, 5, 0, 200, 1, 2, 0}, "class 200 out of range"},
        {"sex 2", LOBBY, CLIENT, {0x22, 0, 7, 0, 1, 2}, "sex 2 out of range"},
        {"listed slot 4", LOBBY, SERVER, {0x20, 0, 1, 0, 5, 0, 1, 1, 2, 4}, "slot 4 out of range"},
        {"listed controller 5", LOBBY, SERVER, {0x20, 0, 1, 0, 5, 0, 1, 1, 5, 0}, "controller 5 out of range"},
        {"arena 8", LOBBY, SERVER, {0x26, 0, 8}, "class 8 out of range in packet 0x26"},
        {"given controller 4", LOBBY, SERVER, {0x24, 0, 4}, "controller 4 out of range"},
        {"cursor 9", MATCH, CLIENT, {0x23, 0, 9, 0, 0, 0, 0}, "cursor 9 out of range in packet 0x23"},
        {"action 42", MATCH, SERVER, {0x28, 0, 1, 0, 42, 0, 0, 0, 0, 0, 0}, "action 42 out of range"},
        {"spell 15", MATCH, CLIENT, {0x33, 0, 7, 0, 15, 0}, "spell 15 out of range"},
        {"spell 300 added", MATCH, SERVER, {0x32, 0, 7, 0, 0x2C, 1}, "spell 300 out of range"},
        {"invoked spell 5", MATCH, CLIENT, {0x36, 0, 7, 0, 5, 0}, "invoked-spell index 5 out of range"},
        {"avatar list from a client", LOBBY, CLIENT, {0x20, 0, 0, 0}, "packet 0x20 (avatar list) is the server's"},
        {"removal from a client", MATCH, CLIENT, {0x25, 0}, "packet 0x25 (avatars removed) is the server's"},
        {"life from a client", MATCH, CLIENT, {0x30, 0, 7, 0, 0, 0}, "packet 0x30 (life) is the server's"},
        {"result from a client", MATCH, CLIENT, {0x35, 0, 1}, "packet 0x35 (match result) is the server's"},
        {"action from a client", MATCH, CLIENT, {0x28, 0}, "packet 0x28 (computer-opponent action) is the server's"},
        {"another's character", LOBBY, CLIENT, {0x22, 0, 9, 0, 1, 1}, "avatar #9 is not played through this session"},
        {"another's spell", MATCH, CLIENT, {0x33, 0, 9, 0, 1, 0}, "avatar #9 is not played"},
        {"another's removal", MATCH, CLIENT, {0x36, 0, 9, 0, 1, 0}, "avatar #9 is not played"},
        {"another's cursor", LOBBY, CLIENT, {0x23, 0, 3, 0, 0, 0, 0}, "cursor 3 is not played through this session"},
        {"server full from a client", LOBBY, CLIENT, {0x21, 0}, "packet 0x21 (server full) is the server's"},
        {"unused id in a match", MATCH, SERVER, {0x2A, 0}, "socket #11: unknown packet 0x2a! packet bytes: 2a 00"},
        {"listed id twice",
         LOBBY,
         SERVER,
         {0x20, 0, 2, 0, 5, 0, 1, 1, 1, 1, 5, 0, 1, 1, 2, 2},
         "avatar #5 listed twice in packet 0x20"},
        {"listed player twice",
         LOBBY,
         SERVER,
         {0x20, 0, 2, 0, 5, 0, 1, 1, 1, 1, 6, 0, 1, 1, 1, 1},
         "player 1 listed twice in packet 0x20"},
        {"a computer in a player's place",
         LOBBY,
         SERVER,
         {0x20, 0, 2, 0, 5, 0, 1, 1, 2, 0, 6, 0, 1, 1, 4, 2},
         "player 2 listed twice"},
        {"five avatars",
         LOBBY,
         SERVER,
         {0x20, 0, 5, 0, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 1, 1, 3, 0, 0, 0, 2, 2, 4, 0, 0, 0, 3, 3, 5, 0, 0, 0, 6, 0},
         "5 avatars for 4 places in packet 0x20"},
        {"a lobby packet of the server's from a client in a match",
         MATCH,
         CLIENT,
         {0x20, 0, 0, 0},
         "packet 0x20 (avatar list) is the server's"},
        {"match packet in the lobby", LOBBY, CLIENT, {0x27, 0}, "unknown packet 0x27!"},
        {"no packet at all", LOBBY, SERVER, {0xFF, 0xFF, 1, 2}, "unknown packet 0xffff!"},
    };
    for (const HostileCase& each : cases) {
        SCOPED_TRACE(each.what);
        // New sessions for each case, since a session once marked as ended would spoil the next
        // one.
        KR_Session before;
        KR_Session hostile;
        KR_Session after;
        // The number comes back in the log as "socket #11", which ties the line to the bad session
        // and not to its neighbours.
        hostile.set_sid(11);
        AvatarList avatars;
        avatars.add(hostile, 7);
        // Avatar 9 exists but is played by another session, so the cases that name it fail on
        // ownership and not on an unknown avatar.
        avatars.add(after, 9);
        for (const KR_Session* const session : {&before, &hostile, &after}) {
            // The good packet moves cursor 1, so each of the three sessions must play it or a
            // reader of client packets would refuse it.
            avatars.add_cursor(*session, 1);
        }
        QD_PacketReader reader(each.phase, each.source, &avatars);
        // A cursor packet is read in both phases and from both sides.
        const Bytes good = {0x23, 0, 1, 2, 0, 3, 0};
        Receive(before, good);
        Receive(hostile, each.bytes);
        // A good packet right behind the bad bytes shows that reading stops there: it must be
        // dropped with the rest and not handed on.
        Receive(hostile, good);
        Receive(after, good);

        // Set up before the reads so that the lines they log are caught.
        tstest::ReportCapture capture;
        Recorder handler;
        for (KR_Session* const session : {&before, &hostile, &after}) {
            reader.read(*session, 0, handler);
        }
        EXPECT_TRUE(hostile.is_eof());
        EXPECT_EQ(hostile.get_rdata_size(), 0u) << "consumed, and nothing after it is read";
        EXPECT_FALSE(before.is_eof() || after.is_eof());
        // One cursor packet from before and one from after; a third id would mean that the bad
        // session's packets were handed on too.
        EXPECT_EQ(handler.ids.size(), 2u) << "the other sessions go on";
        const std::vector<LoggedLine> lines = LoggedLines(capture.Output());
        // An assertion that stops the test, because lines[0] is read next.
        ASSERT_EQ(lines.size(), 1u) << capture.Output();
        EXPECT_EQ(lines[0].kind, LOG_KIND_ERROR);
        // Searching backwards from position 0 can match at the very start or not at all, so this
        // checks how the line begins.
        EXPECT_EQ(lines[0].text.rfind("abnormal end of connection on socket #11: ", 0), 0u) << lines[0].text;
        EXPECT_NE(lines[0].text.find(each.reason), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find("! packet bytes: "), std::string::npos) << lines[0].text;
    }
}

TEST(PacketReaderTest, ALobbyPacketStillArrivingInAMatchIsConsumedAndIgnored) {
    KR_Session client;
    AvatarList avatars;
    avatars.add(client, 7);
    Recorder handler;
    tstest::ReportCapture capture;
    QD_PacketReader match(QD_PacketPhase::MATCH, QD_PacketSource::CLIENT, &avatars);
    // A portrait choice sent just before the host started, and a list of two from a server.
    Receive(client, {0x22, 0, 7, 0, 1, 0, 0x27, 0});
    EXPECT_EQ(match.read(client, 0, handler), 1);
    KR_Session server;
    QD_PacketReader fromServer(QD_PacketPhase::MATCH, QD_PacketSource::SERVER, nullptr);
    // The list of two is 4 + 2 * 6 = 16 bytes, followed by 3 of 0x24 and 2 of 0x27. The ignored
    // packets must be skipped by their exact length, or the 0x27 would not be found.
    Receive(server, {0x20, 0, 2, 0, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 1, 1, 0x24, 0, 1, 0x27, 0});
    EXPECT_EQ(fromServer.read(server, 0, handler), 1);

    EXPECT_EQ(handler.ids, (std::vector<std::uint16_t>{0x27, 0x27})) << "only the match's packets are handed on";
    EXPECT_FALSE(client.is_eof() || server.is_eof());
    EXPECT_EQ(client.get_rdata_size() + server.get_rdata_size(), 0u);
    EXPECT_NE(capture.Output().find("packet 0x22 (character choice) ignored in a match"), std::string::npos)
        << capture.Output();

    // Half a late list waits for its rest like any packet.
    Receive(server, {0x20, 0, 1, 0, 1});
    EXPECT_EQ(fromServer.read(server, 0, handler), 0);
    EXPECT_EQ(server.get_rfifo_rest(), 5u);
}

// A position off the screen is corrected and not treated as hostile, unlike a cursor number out of
// range.
TEST(PacketReaderTest, ACursorOffTheScreenIsBroughtToItsEdge) {
    KR_Session client;
    AvatarList avatars;
    avatars.add_cursor(client, 1);
    QD_PacketReader reader(QD_PacketPhase::LOBBY, QD_PacketSource::CLIENT, &avatars);
    // Positions are unsigned: 0xFFFF goes to the far edge, 639 or 479, and not to 0 as -1 would.
    // 0x0280 and 0x01E0 are 640 and 480, one too far; 0x027F and 0x01DF are 639 and 479, the last
    // values kept. In the last row x stays 16 while y is cut, so each axis is handled by itself.
    const struct {
        Bytes position;
        std::uint16_t x;
        std::uint16_t y;
    } cases[] = {{{0xFF, 0xFF, 0xFF, 0xFF}, 639, 479},
                 {{0x80, 0x02, 0xE0, 0x01}, 639, 479},
                 {{0x7F, 0x02, 0xDF, 0x01}, 639, 479},
                 {{0, 0, 0, 0}, 0, 0},
                 {{0x10, 0, 0xFF, 0x7F}, 16, 479}};
    for (const auto& each : cases) {
        Bytes bytes = {0x23, 0, 1};
        bytes.insert(bytes.end(), each.position.begin(), each.position.end());
        Receive(client, bytes);
        QD_Packet packet;
        // The same session is used for every row, so take has to consume its packet or a later row
        // would see an earlier position.
        ASSERT_EQ(reader.take(client, packet), QD_PacketStatus::PACKET);
        EXPECT_EQ(packet.x, each.x);
        EXPECT_EQ(packet.y, each.y);
    }
}
