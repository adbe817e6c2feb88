// The packets of a running match as they wait in the sessions' receive queues: how many are taken
// a call, which side may send which, what each changes, and the loss of a session.

#include "AvatarFixture.h"
#include "FakeCursors.h"
#include "LoggedLines.h"
#include "PacketTestSupport.h"

#include "match/QD_MatchDispatch.h"
#include "match/QD_SessionAvatars.h"
#include "net/QD_PacketReader.h"
#include "net/QD_PacketWriter.h"

#include "KR_TickManager.h"
#include "kr_network/KR_NetworkManager.h"
#include "kr_network/KR_Session.h"

#include "utils/Log.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Korrin::KR_NetworkManager;
using Korrin::KR_Session;

// Stands in for the match window. Whether play has started follows from the number of starts, so a
// test that sets starts to 1 is in running play without any call of start_play().
class FakeHost : public QD_MatchHost {
public:
    bool is_play_started() const override { return starts > 0; }
    void start_play() override { ++starts; }
    void show_result(const bool won) override { results.push_back(won); }

    int starts = 0;
    std::vector<bool> results;
};

// The bytes come from the real packet writer, by way of a scratch session's send queue, so the
// tests don't repeat the wire format by hand.
Bytes Wire(const QD_Packet& packet) {
    KR_Session scratch;
    send_packet(scratch, packet);
    return Queued(scratch);
}

// Takes the first operand by value and appends to that copy, so a packet kept in a variable can be
// joined to others and used again.
Bytes operator+(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// What the session was sent, as its peer reads it; it must fit a receive queue.
std::vector<QD_Packet> Sent(const KR_Session& session) {
    Bytes queued = Queued(session);
    // The expectation reports an overlong queue but does not stop the function, so the bytes are
    // cut to what the receive queue of the reading session can take.
    EXPECT_LE(queued.size(), KR_Session::RDATA_MAX);
    queued.resize(std::min<std::size_t>(queued.size(), KR_Session::RDATA_MAX));
    KR_Session peer;
    Receive(peer, queued);
    // Reads as a client does during a match, with the server as the source, since these are
    // packets a server sent.
    QD_PacketReader reader(QD_PacketPhase::MATCH, QD_PacketSource::SERVER, nullptr);
    std::vector<QD_Packet> packets;
    // The loop stops at the first status that is not PACKET, which is how an emptied queue ends
    // it.
    for (QD_Packet packet; reader.take(peer, packet) == QD_PacketStatus::PACKET;) {
        packets.push_back(packet);
    }
    return packets;
}

// Whether any of the packets speaks of the avatar.
bool Names(const std::vector<QD_Packet>& packets, const QD_Avatar& avatar) {
    const std::uint16_t netid = avatar.get_net_id();
    // A change of target carries two net ids, and the avatar may be the one aimed at. Comparing
    // netid alone would miss that case.
    return std::ranges::any_of(packets, [netid](const QD_Packet& packet) {
        return packet.netid == netid || (packet.id == QD_PACKET_CHANGE_TARGET && packet.target == netid);
    });
}

// A computer-opponent action whose header announces len data bytes, followed by the data given.
Bytes AiAction(const std::uint16_t netid, const std::uint8_t action, const std::uint32_t tick, const std::uint16_t len,
               const std::size_t dataSent) {
    // The packet without data is 11 bytes long and its last two, 9 and 10, hold the data length
    // with the low byte first: 2038 becomes 0xF6, 0x07. They are overwritten so that the announced
    // length and the data really sent can differ.
    Bytes bytes = Wire({.id = QD_PACKET_AI_ACTION, .netid = netid, .action = action, .tick = tick});
    bytes[9] = std::uint8_t(len & 0xFF);
    bytes[10] = std::uint8_t(len >> 8);
    bytes.resize(bytes.size() + dataSent, 0xAB);
    return bytes;
}

class MatchDispatchTest : public AvatarFixture {
protected:
    void SetUp() override {
        AvatarFixture::SetUp();
        // No cursor goes out unless a test shows one.
        cursors.exists = false;
    }

    // A session without a socket, of a client playing the avatars given (none for the server's).
    KR_Session& Peer(const std::vector<QD_Avatar*>& played = {}) {
        // The socket number -1 is also what the expected log texts show, as "socket #-1" or
        // "session -1".
        KR_Session& session = *network->create_new_session(-1);
        // A session without a QD_SessionAvatars list plays nobody, which is how a client sees its
        // server.
        if (!played.empty()) {
            auto list = std::make_unique<QD_SessionAvatars>();
            for (QD_Avatar* const avatar : played) {
                list->add(avatar);
            }
            session.set_session_data(std::move(list));
        }
        return session;
    }

    // What the call logged.
    std::string Dispatch() {
        // Cleared first, so that the returned text holds nothing from an earlier call or from the
        // test's set-up.
        capture.Clear();
        dispatch.dispatch_packets();
        return capture.Output();
    }

    // The tests that don't call this run the dispatch as the server.
    void AsClient() { network->set_mode(E_MODE_CLIENT); }

    KR_NetworkManager* const network = KR_NetworkManager::getSingleton();
    FakeHost host;
    FakeCursors cursors;
    // Built from host and cursors, so it must stay declared after them: members are constructed in
    // the order of their declaration.
    QD_MatchDispatch dispatch{host, cursors};
    tstest::ReportCapture capture;
};

} // namespace

// The life values fall from packet to packet, so the avatar's life tells how far the queue was
// read: 90, 80 and 70 in the first call, 60 and 50 in the second.
TEST_F(MatchDispatchTest, FivePacketsAreTakenThreeInOneCallAndTwoInTheNext) {
    AsClient();
    QD_Avatar& avatar = Add(1);
    KR_Session& server = Peer();
    Bytes bytes;
    for (const std::int16_t life : {90, 80, 70, 60, 50}) {
        bytes = bytes + Wire({.id = QD_PACKET_LIFE, .netid = avatar.get_net_id(), .value = life});
    }
    Receive(server, bytes);

    Dispatch();
    EXPECT_EQ(avatar.get_life(), 70);
    // Two life packets of 6 bytes each are left.
    EXPECT_EQ(server.get_rfifo_rest(), 12u);
    // The rest was moved to the front of the queue, so that whole packets always have room.
    EXPECT_EQ(server.get_rdata_size(), 12u);

    Dispatch();
    EXPECT_EQ(avatar.get_life(), 50);
    EXPECT_EQ(server.get_rfifo_rest(), 0u);
    EXPECT_FALSE(server.is_eof());
}

// The slow session is created first, so the quick one is read only if the dispatch goes on past a
// session that has to wait.
TEST_F(MatchDispatchTest, AnIncompletePacketHoldsUpOnlyItsOwnSession) {
    QD_Avatar& first = Add(1);
    QD_Avatar& second = Add(2);
    KR_Session& slow = Peer({&first});
    KR_Session& quick = Peer({&second});
    const Bytes request = Wire({.id = QD_PACKET_ADD_SPELL_REQUEST, .netid = first.get_net_id(), .spell = 3});
    Receive(slow, Bytes(request.begin(), request.begin() + 4));
    Receive(quick, Wire({.id = QD_PACKET_READY}));

    Dispatch();
    EXPECT_TRUE(first.get_invoked_spells().empty());
    EXPECT_EQ(slow.get_rfifo_rest(), 4u);
    EXPECT_TRUE(second.is_ready()) << "the session after the incomplete packet is read in the same call";

    // The remaining bytes join the four still queued. The request then takes effect once, which
    // also shows that the first call consumed nothing of it.
    Receive(slow, Bytes(request.begin() + 4, request.end()));
    Dispatch();
    ASSERT_EQ(first.get_invoked_spells().size(), 1u);
    EXPECT_EQ(first.get_invoked_spells().front(), first.get_spell_book()[3].get());
}

TEST_F(MatchDispatchTest, AnActionWaitsForItsDataAndOneThatCanNeverFitEndsTheSession) {
    AsClient();
    QD_Avatar& avatar = Add(1);
    QD_AILayer& layer = layers.add_layer(avatar);
    // With the server's clock at 2.5 seconds, an action stamped 500 milliseconds is 2 seconds old,
    // which is the lag expected once it is applied.
    Korrin::KR_TickManager::getSingleton()->update_server_tick(2.5f);
    KR_Session& server = Peer();
    const Bytes action = AiAction(avatar.get_net_id(), QD_STATE_ATTACK, 500, 4, 4);
    // Two of the four data bytes are held back, so 11 + 2 = 13 bytes wait in the queue.
    Receive(server, Bytes(action.begin(), action.end() - 2));

    Dispatch();
    EXPECT_EQ(server.get_rfifo_rest(), 13u);
    EXPECT_FLOAT_EQ(layer.get_lag_tick(), 0.0f);

    Receive(server, Bytes(action.end() - 2, action.end()));
    Dispatch();
    EXPECT_EQ(server.get_rfifo_rest(), 0u);
    EXPECT_FLOAT_EQ(layer.get_lag_tick(), 2.0f) << "the action's tick is in milliseconds";

    // The longest payload a queue holds is 2037 bytes; one more can never arrive whole.
    Receive(server, AiAction(avatar.get_net_id(), QD_STATE_ATTACK, 0, 2038, 0));
    // None of the 2038 announced bytes was sent, so the refusal rests on the length in the header
    // alone.
    const std::string log = Dispatch();
    EXPECT_TRUE(server.is_eof());
    EXPECT_NE(log.find("can never fit a receive queue"), std::string::npos) << log;
    // Ending a session takes two calls: the one that finds the fault marks it as eof, and the next
    // one destroys it.
    Dispatch();
    EXPECT_EQ(network->get_number_of_players(), 0u);
    EXPECT_EQ(avatars.get_count(), 1u) << "a client loses no avatar with its server";
}

TEST_F(MatchDispatchTest, PacketsFromTheServerAreAppliedOnAClient) {
    AsClient();
    QD_Avatar& mine = Add(1);
    QD_Avatar& other = Add(QD_CONTROLLER_COMPUTER, 2);
    QD_Avatar& gone = Add(3);
    KR_Session& server = Peer();
    const std::uint16_t id = mine.get_net_id();
    const std::vector<std::uint16_t> removed = {gone.get_net_id()};

    // The packets come in groups of three, the number one call takes from a session, so a single
    // Dispatch() applies each group whole.
    Receive(server, Wire({.id = QD_PACKET_SERVER_TICK, .tick = 12345}) +
                        Wire({.id = QD_PACKET_MANA, .netid = id, .value = 7}) +
                        Wire({.id = QD_PACKET_CHANGE_TARGET, .netid = id, .target = other.get_net_id()}));
    const std::string log = Dispatch();
    // The tick travels in milliseconds and is kept in seconds, while the log shows the number as
    // it was sent.
    EXPECT_FLOAT_EQ(Korrin::KR_TickManager::getSingleton()->get_server_tick(), 12.345f);
    EXPECT_NE(log.find("received new server-tick via net_stream : 12345\n"), std::string::npos) << log;
    EXPECT_EQ(mine.get_mana(), 7);
    EXPECT_EQ(mine.get_target(), &other);

    // The two messages number spells differently. An added spell is named by its place in the
    // spell book, a removed one by its place among the invoked spells: after 4 and 5 are added,
    // removing 0 takes away book spell 4 and leaves 5.
    Receive(server, Wire({.id = QD_PACKET_SPELL_ADDED, .netid = id, .spell = 4}) +
                        Wire({.id = QD_PACKET_SPELL_ADDED, .netid = id, .spell = 5}) +
                        Wire({.id = QD_PACKET_SPELL_REMOVED, .netid = id, .spell = 0}));
    Dispatch();
    ASSERT_EQ(mine.get_invoked_spells().size(), 1u);
    EXPECT_EQ(mine.get_invoked_spells().front(), mine.get_spell_book()[5].get());

    // Requests are the server's to apply: the client consumes them without effect.
    Receive(server, Wire({.id = QD_PACKET_ADD_SPELL_REQUEST, .netid = id, .spell = 2}) +
                        Wire({.id = QD_PACKET_REMOVE_SPELL_REQUEST, .netid = id, .spell = 0}) +
                        Wire({.id = QD_PACKET_AVATARS_REMOVED, .removed = removed}));
    Dispatch();
    EXPECT_EQ(mine.get_invoked_spells().size(), 1u);
    EXPECT_EQ(avatars.get_avatar(removed[0]), nullptr);

    // From the server, a ready packet is the order to start play; from a client it is a report
    // about that client's avatars.
    Receive(server, Wire({.id = QD_PACKET_READY}) + Wire({.id = QD_PACKET_MATCH_RESULT, .result = 1}));
    Dispatch();
    EXPECT_EQ(host.starts, 1);
    EXPECT_EQ(host.results, (std::vector<bool>{true}));
    EXPECT_FALSE(server.is_eof());
}

TEST_F(MatchDispatchTest, AChangeOfTargetNamingAnUnknownAvatarIsLoggedAndConsumed) {
    AsClient();
    QD_Avatar& mine = Add(1);
    QD_Avatar& other = Add(2);
    mine.set_target(&other);
    KR_Session& server = Peer();
    // One packet for each way a name can fail: an unknown target, an unknown source, and an
    // unknown avatar for a life value. All three must be consumed without ending the session, or
    // the packets behind them would never be read.
    Receive(server, Wire({.id = QD_PACKET_CHANGE_TARGET, .netid = mine.get_net_id(), .target = 999}) +
                        Wire({.id = QD_PACKET_CHANGE_TARGET, .netid = 998, .target = other.get_net_id()}) +
                        Wire({.id = QD_PACKET_LIFE, .netid = 997, .value = 1}));

    // Declared outside the macro, because the text is needed after the checked statement.
    std::string log;
    EXPECT_NO_THROW(log = Dispatch());
    EXPECT_NE(log.find("received packet for change target with unknown source or target! (packet id: 0x34)"),
              std::string::npos)
        << log;
    EXPECT_EQ(mine.get_target(), &other);
    EXPECT_EQ(server.get_rfifo_rest(), 0u);
    EXPECT_FALSE(server.is_eof());
}

// Each packet of the list gets a session of its own, since the first one refused ends the session
// it came through. The state the packets tried to change is checked once, after all of them.
TEST_F(MatchDispatchTest, TheServersPacketsFromAClientAreConsumedAndEndItsSession) {
    QD_Avatar& local = Add(0);
    QD_Avatar& client = Add(1);
    local.set_target(&client);
    const std::uint16_t victim = local.get_net_id();
    const std::vector<std::uint16_t> removed = {victim};
    const QD_Packet forged[] = {
        {.id = QD_PACKET_AVATARS_REMOVED, .removed = removed},
        {.id = QD_PACKET_LIFE, .netid = victim, .value = 1},
        {.id = QD_PACKET_MANA, .netid = victim, .value = 1},
        {.id = QD_PACKET_CHANGE_TARGET, .netid = victim, .target = victim},
        {.id = QD_PACKET_MATCH_RESULT, .result = 1},
        {.id = QD_PACKET_SERVER_TICK, .tick = 99000},
        {.id = QD_PACKET_SPELL_REMOVED, .netid = victim, .spell = 0},
    };
    for (const QD_Packet& packet : forged) {
        SCOPED_TRACE(+packet.id);
        KR_Session& session = Peer({&client});
        // The ready report behind the refused packet is valid by itself. If it took effect, the
        // dispatch would have gone on reading a session it had already ended.
        Receive(session, Wire(packet) + Wire({.id = QD_PACKET_READY}));
        const std::string log = Dispatch();
        EXPECT_TRUE(session.is_eof());
        // The queue is emptied although the report was not applied: what an ended session still
        // holds is dropped.
        EXPECT_EQ(session.get_rfifo_rest(), 0u);
        EXPECT_NE(log.find("is the server's to send"), std::string::npos) << log;
        EXPECT_FALSE(client.is_ready()) << "nothing after the forged packet is read";
        Dispatch();
        EXPECT_EQ(network->get_number_of_players(), 0u);
        // Losing its session gave the avatar to the computer, so it is made player 1 again for the
        // next packet.
        client.set_controller_id(1);
    }
    EXPECT_EQ(avatars.get_avatar(victim), &local);
    EXPECT_EQ(local.get_life(), local.get_life_max());
    EXPECT_EQ(local.get_mana(), local.get_mana_max());
    EXPECT_EQ(local.get_target(), &client);
    EXPECT_TRUE(host.results.empty());
    EXPECT_FLOAT_EQ(Korrin::KR_TickManager::getSingleton()->get_server_tick(), 0.0f);
}

// Both requests arrive in one call. The first, for the client's own avatar, is applied and stays
// applied; the second names the server's avatar and ends the session.
TEST_F(MatchDispatchTest, AClientSpeaksOnlyForItsOwnAvatars) {
    QD_Avatar& local = Add(0);
    QD_Avatar& client = Add(1);
    KR_Session& session = Peer({&client});
    Receive(session, Wire({.id = QD_PACKET_ADD_SPELL_REQUEST, .netid = client.get_net_id(), .spell = 1}) +
                         Wire({.id = QD_PACKET_ADD_SPELL_REQUEST, .netid = local.get_net_id(), .spell = 1}));
    const std::string log = Dispatch();
    EXPECT_EQ(client.get_invoked_spells().size(), 1u);
    EXPECT_TRUE(local.get_invoked_spells().empty());
    EXPECT_TRUE(session.is_eof());
    EXPECT_NE(log.find("is not played through this session"), std::string::npos) << log;
}

TEST_F(MatchDispatchTest, UnknownPacketsEndTheSessionAndTheNextCallHandsItsPlayersToTheComputer) {
    // Play counts as started, so no wait for ready reports is involved in what follows.
    host.starts = 1;
    for (const std::uint16_t id : {0x2a, 0x2f, 0x38}) {
        SCOPED_TRACE(id);
        QD_Avatar& player = Add(3);
        player.set_team(1);
        KR_Session& session = Peer({&player});
        KR_Session& other = Peer();
        Receive(session, Bytes{std::uint8_t(id), 0x00, 0x01, 0x02});

        const std::string first = Dispatch();
        char expected[96];
        // The id is printed in hexadecimal without padding, as in 0x2a.
        std::snprintf(expected, sizeof(expected), "abnormal end of connection on socket #-1: unknown packet 0x%x!", id);
        EXPECT_EQ(CountLogged(first, LOG_KIND_ERROR, expected), 1) << first;
        EXPECT_TRUE(session.is_eof());
        // The call that finds the fault leaves the player in place; the handover belongs to the
        // call that removes the session.
        EXPECT_EQ(player.get_controller_id(), 3u);

        const std::string second = Dispatch();
        // The whole output is compared, so an additional line of any kind fails the test, also an
        // error repeated from the first call.
        EXPECT_EQ(LoggedLines(second), (std::vector<LoggedLine>{{LOG_KIND_INFO, "session -1 is eof!"},
                                                                {LOG_KIND_INFO, "> player with controller_id #3 was "
                                                                                "replaced by an AI !"}}));
        EXPECT_EQ(network->get_number_of_players(), 1u);
        EXPECT_EQ(player.get_controller_id(), QD_CONTROLLER_COMPUTER);
        EXPECT_EQ(player.get_slot(), 3u);
        EXPECT_EQ(player.get_player_index(), 3u) << "the computer opponent takes the player's place";
        EXPECT_EQ(player.get_team(), 1);
        EXPECT_NE(layers.find_layer(player), nullptr);
        // The clients keep the avatar: the server goes on playing it for them.
        EXPECT_TRUE(Queued(other).empty());
        EXPECT_EQ(avatars.get_avatar(player.get_net_id()), &player);
        // Each round counts the sessions that remain, so this one must be gone before the next
        // round makes its own.
        network->destroy_session(&other);
    }
}

// Session a plays player 1 and session b player 2. The same bytes are therefore accepted from a,
// which owns cursor 1, and refused from b.
TEST_F(MatchDispatchTest, ACursorPositionMovesThatPlayersCursorAndTheServerPassesItOnToTheOthers) {
    QD_Avatar& first = Add(1);
    QD_Avatar& second = Add(2);
    KR_Session& a = Peer({&first});
    KR_Session& b = Peer({&second});
    const Bytes position = Wire({.id = QD_PACKET_CURSOR_POSITION, .cursor = 1, .x = 300, .y = 200});
    Receive(a, position);
    Dispatch();
    EXPECT_EQ(cursors.targets, (std::vector<std::vector<int>>{{1, 300, 200}}));
    EXPECT_TRUE(Queued(a).empty()) << "not back to its sender";
    // The server passes the position on unchanged, so the bytes can be compared with those
    // received.
    EXPECT_EQ(Queued(b), position);

    // Another player's cursor ends the session, which moves nothing.
    Receive(b, position);
    EXPECT_NE(Dispatch().find("cursor 1 is not played through this session"), std::string::npos);
    EXPECT_TRUE(b.is_eof());
    EXPECT_EQ(cursors.targets.size(), 1u);
}

TEST_F(MatchDispatchTest, AClientMovesTheCursorsItsServerReportsAndPassesNothingOn) {
    AsClient();
    KR_Session& server = Peer();
    // Cursors 0 and 2 are both accepted from one session: a client does not tie its server to the
    // players of a session, as the server does with its clients.
    Receive(server, Wire({.id = QD_PACKET_CURSOR_POSITION, .cursor = 0, .x = 10, .y = 20}) +
                        Wire({.id = QD_PACKET_CURSOR_POSITION, .cursor = 2, .x = 30, .y = 40}));
    Dispatch();
    EXPECT_EQ(cursors.targets, (std::vector<std::vector<int>>{{0, 10, 20}, {2, 30, 40}}));
    EXPECT_TRUE(Queued(server).empty());
}

// Every two seconds of the match, from its start, the local player's cursor goes to every session.
TEST_F(MatchDispatchTest, TheLocalCursorGoesOutEveryTwoSecondsOfTheMatch) {
    KR_Session& a = Peer({&Add(1)});
    KR_Session& b = Peer({&Add(2)});
    // Undoes the fixture's default, under which there is no local cursor to send.
    cursors.exists = true;
    cursors.x = 123;
    cursors.y = 45;
    // These 1.5 seconds must not count. Without the reset, the next 1.5 would make 3 seconds and a
    // packet would go out too early; with it, the period is full only after the 500 milliseconds
    // that follow.
    Frame(1500);
    Dispatch();
    dispatch.reset();
    Frame(1500);
    Dispatch();
    EXPECT_TRUE(Queued(a).empty()) << "the period counts from the match's start";
    Frame(500);
    Dispatch();
    const Bytes position = Wire({.id = QD_PACKET_CURSOR_POSITION, .cursor = 0, .x = 123, .y = 45});
    EXPECT_EQ(Queued(a), position);
    EXPECT_EQ(Queued(b), position);

    AsClient();
    network->destroy_session(&b);
    // On a client the packet carries that player's own cursor number. Nothing was taken from the
    // queue of a in between, so the new packet is expected behind the first one.
    cursors.selected = 2;
    cursors.y = 46;
    Frame(2000);
    Dispatch();
    EXPECT_EQ(Queued(a), position + Wire({.id = QD_PACKET_CURSOR_POSITION, .cursor = 2, .x = 123, .y = 46}));
}

// The server deletes the cursors of a lost session's players only; a client that has lost its server
// keeps only its own.
TEST_F(MatchDispatchTest, ALostSessionTakesItsPlayersCursorsAway) {
    QD_Avatar& leaving = Add(2);
    KR_Session& leaves = Peer({&leaving});
    Peer({&Add(1)});
    // A session already marked as eof is removed by a single call.
    leaves.set_eof();
    Dispatch();
    EXPECT_EQ(cursors.deleted, (std::vector<int>{2}));

    cursors.deleted.clear();
    // Removes the session that remained from the server's half of the test, so that the next
    // Peer() is the client's one session, its server.
    network->destroy_session(network->first());
    AsClient();
    cursors.selected = 1;
    Peer().set_eof();
    Dispatch();
    // The cursors of all four places except 1, the selected one, which is this machine's own.
    EXPECT_EQ(cursors.deleted, (std::vector<int>{0, 2, 3}));
}

// Four avatars show who is waited for: the local player is ready from the beginning, the two
// clients report one after the other, and the computer's avatar, which never reports, must not
// hold up the start.
TEST_F(MatchDispatchTest, PlayStartsOnceEveryHumanPlayerIsReady) {
    QD_Avatar& local = Add(0);
    local.set_ready(true);
    QD_Avatar& first = Add(1);
    QD_Avatar& second = Add(2);
    Add(QD_CONTROLLER_COMPUTER, 3);
    KR_Session& a = Peer({&first});
    KR_Session& b = Peer({&second});

    Receive(a, Wire({.id = QD_PACKET_READY}));
    Dispatch();
    EXPECT_TRUE(first.is_ready());
    EXPECT_EQ(host.starts, 0);
    EXPECT_TRUE(Queued(a).empty());

    Receive(b, Wire({.id = QD_PACKET_READY}));
    Dispatch();
    EXPECT_EQ(host.starts, 1);
    for (const KR_Session* const session : {&a, &b}) {
        const Bytes queued = Queued(*session);
        // What each client gets at the start is a packet of six bytes with the id 0x29 and then
        // the two-byte ready packet, 0x27. Ids are sent with the low byte first. Bytes 2 to 5 are
        // not compared.
        ASSERT_EQ(queued.size(), 8u);
        EXPECT_EQ(Bytes(queued.begin(), queued.begin() + 2), (Bytes{0x29, 0x00}));
        EXPECT_EQ(Bytes(queued.begin() + 6, queued.end()), (Bytes{0x27, 0x00}));
    }

    // A late or repeated report starts nothing again.
    Receive(a, Wire({.id = QD_PACKET_READY}));
    Dispatch();
    EXPECT_EQ(host.starts, 1);
    // The queue was not drained, so an unchanged size shows that nothing further was sent.
    EXPECT_EQ(Queued(a).size(), 8u);
}

TEST_F(MatchDispatchTest, APlayerWhoLeavesBeforeReportingReadyNoLongerHoldsUpTheOthers) {
    Add(0).set_ready(true);
    QD_Avatar& staying = Add(1);
    QD_Avatar& leaving = Add(2);
    KR_Session& stays = Peer({&staying});
    KR_Session& leaves = Peer({&leaving});
    Receive(stays, Wire({.id = QD_PACKET_READY}));
    Dispatch();
    EXPECT_EQ(host.starts, 0);

    // The handover must come before the check for readiness, or be followed by another one: the
    // same call that gives the leaving avatar to the computer has to start play for the player who
    // stays.
    leaves.set_eof();
    Dispatch();
    EXPECT_EQ(leaving.get_controller_id(), QD_CONTROLLER_COMPUTER);
    EXPECT_EQ(host.starts, 1);
    ASSERT_EQ(network->get_number_of_players(), 1u);
    EXPECT_EQ(Queued(stays).size(), 8u) << "the remaining client is told to start";
}

TEST_F(MatchDispatchTest, WhatAServerSentBeforeItClosedIsAppliedBeforeItsSessionGoes) {
    AsClient();
    QD_Avatar& avatar = Add(1);
    KR_Session& server = Peer();
    Bytes bytes;
    for (const std::int16_t life : {90, 80, 70, 60}) {
        bytes = bytes + Wire({.id = QD_PACKET_LIFE, .netid = avatar.get_net_id(), .value = life});
    }
    // With the four life values this makes five packets, more than the three a call usually takes.
    // The session is removed in this one call, so a dispatch that kept to three would lose the
    // life of 60 and the result.
    Receive(server, bytes + Wire({.id = QD_PACKET_MATCH_RESULT, .result = 1}));
    server.set_eof();

    // An orderly end: an info line, no error.
    EXPECT_EQ(LoggedLines(Dispatch()), (std::vector<LoggedLine>{{LOG_KIND_INFO, "session -1 is eof!"}}));
    EXPECT_EQ(avatar.get_life(), 60);
    EXPECT_EQ(host.results, std::vector<bool>{true});
    EXPECT_EQ(network->get_number_of_players(), 0u);
}

TEST_F(MatchDispatchTest, APacketLeftHalfSentEndsItsSessionAfterTenSeconds) {
    host.starts = 1;
    QD_Avatar& player = Add(1);
    KR_Session& slow = Peer({&player});
    KR_Session& other = Peer();
    const Bytes request = Wire({.id = QD_PACKET_ADD_SPELL_REQUEST, .netid = player.get_net_id(), .spell = 3});
    Receive(slow, Bytes(request.begin(), request.begin() + 4));
    // The first call to see it starts the wait: ten calls a second apart have waited nine seconds.
    for (int second = 0; second < 10; ++second) {
        Frame(1000);
        Dispatch();
    }
    EXPECT_FALSE(slow.is_eof());
    // The eleventh call, ten seconds after the first one that saw the incomplete packet.
    Frame(1000);
    EXPECT_EQ(CountLogged(Dispatch(), LOG_KIND_ERROR, "socket #-1: packet incomplete for 10 seconds"), 1);
    EXPECT_TRUE(slow.is_eof());
    // The session is marked in the call that logs the error; this one removes it and hands over
    // its player.
    Dispatch();
    EXPECT_EQ(player.get_controller_id(), QD_CONTROLLER_COMPUTER);
    ASSERT_EQ(network->get_number_of_players(), 1u);
    EXPECT_EQ(network->first(), &other);
}

TEST_F(MatchDispatchTest, AResetStartsTheWaitOfAHalfSentPacketAgain) {
    host.starts = 1;
    QD_Avatar& player = Add(1);
    // The same session stands for a later one made at the address of one the last match left.
    KR_Session& slow = Peer({&player});
    const Bytes request = Wire({.id = QD_PACKET_ADD_SPELL_REQUEST, .netid = player.get_net_id(), .spell = 3});
    Receive(slow, Bytes(request.begin(), request.begin() + 4));
    // The first round uses up nine of the ten seconds. Had the reset not restarted the wait, the
    // first call of the second round would reach ten and end the session.
    for (const bool reset : {false, true}) {
        if (reset) {
            dispatch.reset();
        }
        // Nine seconds from the call that first sees the packet.
        for (int second = 0; second < 10; ++second) {
            Frame(1000);
            Dispatch();
        }
        // The address is compared before slow is used: a session ended in an earlier call of the
        // loop would be destroyed by now and the reference would dangle. ASSERT_EQ leaves the test
        // in that case.
        ASSERT_EQ(network->first(), &slow) << (reset ? "after the reset" : "before the reset");
        EXPECT_FALSE(slow.is_eof());
    }
    Frame(1000);
    Dispatch();
    ASSERT_EQ(network->first(), &slow);
    EXPECT_TRUE(slow.is_eof()) << "ten seconds after the reset";
}

TEST_F(MatchDispatchTest, APlayerWhoNeverReportsReadyIsHandedToTheComputerAfterThirtySeconds) {
    Add(0).set_ready(true);
    QD_Avatar& ready = Add(1);
    QD_Avatar& silent = Add(2);
    KR_Session& reports = Peer({&ready});
    Peer({&silent});
    Receive(reports, Wire({.id = QD_PACKET_READY}));
    // Each round dispatches before time passes, so the first call falls at zero seconds and the
    // one after the loop at 29.
    for (int second = 0; second < 29; ++second) {
        Dispatch();
        Frame(1000);
    }
    Dispatch();
    EXPECT_EQ(host.starts, 0) << "twenty-nine seconds";
    // Two frames without a call between them lead from 29 to 31 seconds, clearly past the limit of
    // 30.
    Frame(1000);
    Frame(1000);
    EXPECT_EQ(CountLogged(Dispatch(), LOG_KIND_ERROR, "socket #-1: no ready report for 30 seconds"), 1);
    // The call before marked the silent session. This one removes it, gives its avatar to the
    // computer and, with no human player left to wait for, starts play.
    Dispatch();
    EXPECT_EQ(silent.get_controller_id(), QD_CONTROLLER_COMPUTER);
    EXPECT_EQ(ready.get_controller_id(), 1u);
    EXPECT_EQ(host.starts, 1);
    ASSERT_EQ(network->get_number_of_players(), 1u);
    EXPECT_EQ(Queued(reports).size(), 8u) << "the one who reported is told to start";
}

TEST_F(MatchDispatchTest, AFullReceiveQueueIsReadWholeInOneCall) {
    host.starts = 1;
    QD_Avatar& player = Add(1);
    KR_Session& flooding = Peer({&player});
    const Bytes cursor = Wire({.id = QD_PACKET_CURSOR_POSITION, .cursor = 1, .x = 5, .y = 6});
    // A cursor packet has 7 bytes: 292 of them take 2044 of the queue's 2048 bytes, and the first
    // 4 bytes of another one fill it up.
    const std::uint32_t whole = KR_Session::RDATA_MAX / std::uint32_t(cursor.size());
    for (std::uint32_t i = 0; i < whole; ++i) {
        Receive(flooding, cursor);
    }
    const std::uint32_t partial = KR_Session::RDATA_MAX - whole * std::uint32_t(cursor.size());
    Receive(flooding, Bytes(cursor.begin(), cursor.begin() + partial));
    // The case depends on a queue without any room left; with room to spare, the usual three
    // packets a call would apply.
    ASSERT_EQ(flooding.get_rdata_space(), 0);

    Dispatch();
    // All whole packets were taken in one call and just the cut one still waits for its end.
    EXPECT_EQ(flooding.get_rfifo_rest(), partial) << "a peer that outruns the budget is caught up with";
    EXPECT_FALSE(flooding.is_eof());
}

// A dead mage stays dead when its player goes: no computer opponent stands it up, and nothing is sent
// for it, while the living mage of the same player is played on by the computer.
TEST_F(MatchDispatchTest, ADeadMageOfALostSessionKeepsItsDeathAndNothingIsSentForIt) {
    host.starts = 1;
    QD_Avatar& local = Add(0);
    QD_Avatar& dead = Add(1);
    QD_Avatar& living = Add(3);
    QD_Avatar& other = Add(2);
    KR_Session& leaving = Peer({&dead, &living});
    KR_Session& staying = Peer({&other});
    // Every avatar gets a living target at first and a layer, so a lack of either can't be the
    // reason why nothing is sent for the dead one later.
    for (QD_Avatar* const avatar : {&local, &dead, &living, &other}) {
        avatar->set_target(avatar == &local ? &dead : &local);
        layers.add_layer(*avatar);
    }
    Frame();
    dead.set_life(0);
    // Setting the life to 0 does not by itself put the avatar in its dead state. The hit is played
    // and the next frame brings it there, which the assertion confirms before the session is lost.
    layers.on_action(dead.get_net_id(), QD_STATE_HIT, 0.0f);
    Frame();
    ASSERT_EQ(dead.GetState(), QD_STATE_DEAD);
    // Empties the send queue of the packets that belong to the fight and the death, so that Sent()
    // below reads what followed the loss.
    staying.drop_sent(staying.get_wdata_size());

    leaving.set_eof();
    Dispatch();
    // Long enough for the computer to invoke a spell with the living avatar, so the silence about
    // the dead one means something.
    Run(6.0f);
    for (QD_Avatar* const avatar : {&dead, &living}) {
        EXPECT_EQ(avatar->get_controller_id(), QD_CONTROLLER_COMPUTER);
        EXPECT_EQ(avatar->get_player_index(), avatar == &dead ? 1u : 3u) << "it keeps its place and its body";
    }
    EXPECT_EQ(dead.GetState(), QD_STATE_DEAD);
    const QD_AILayer* const layer = layers.find_layer(dead);
    // Either outcome will do: the layer is gone, or it is still there and rests in the dead state.
    EXPECT_TRUE(layer == nullptr || layer->GetState() == QD_STATE_DEAD) << "no layer of it thinks";
    EXPECT_TRUE(dead.get_invoked_spells().empty());
    const std::vector<QD_Packet> sent = Sent(staying);
    EXPECT_FALSE(Names(sent, dead));
    // The counterpart to the check above: packets did reach the staying client, so the absence of
    // the dead avatar is not due to an empty queue.
    EXPECT_TRUE(std::ranges::any_of(sent, [&living](const QD_Packet& packet) {
        return packet.id == QD_PACKET_SPELL_ADDED && packet.netid == living.get_net_id();
    })) << "the computer plays the living one";
}
