/*
 * Runs the game manager as a lobby server and checks, byte for byte, what raw clients receive from
 * it. A test opens the lobby, joins clients, which take the free player indexes from 1 up beside
 * the server's own player 0, and then acts through commands or client packets. Taking a client's
 * bytes before an action leaves just that action's effects to compare. Expected packets are built
 * from the avatar manager's current state, so ids must be noted before their avatar goes.
 */
#include "ClassFiles.h"
#include "LobbyFixture.h"
#include "LoggedLines.h"

#include "avatar/QD_Avatar.h"
#include "avatar/QD_AvatarManager.h"

#include "KR_Exception.h"
#include "KR_MessageType.h"
#include "kr_network/KR_NetworkManager.h"

#include "enginetesting/LoopbackPort.h"

#include "utils/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

using namespace Korrin;

namespace {

QD_AvatarManager& Avatars() {
    return QD_AvatarManager::getSingleton();
}

// A missing avatar is recorded as a failure and gives 0, so the caller goes on without touching a
// null pointer.
std::uint16_t IdOf(const std::uint32_t player) {
    const QD_Avatar* const avatar = Avatars().find_by_player_index(player);
    EXPECT_NE(avatar, nullptr) << "player " << player;
    return avatar != nullptr ? avatar->get_net_id() : 0;
}

// Every avatar as the server lists it: net id, class, sex, controller, slot.
std::vector<std::vector<int>> Listed() {
    std::vector<std::vector<int>> entries;
    // Kept in the manager's own order, because the result is compared byte for byte with the list
    // the server sends.
    for (const auto& [netid, avatar] : Avatars().get_avatars()) {
        entries.push_back({netid, avatar->get_class(), avatar->get_sex(), static_cast<int>(avatar->get_controller_id()),
                           static_cast<int>(avatar->get_slot())});
    }
    return entries;
}

class LobbyServerTest : public LobbyTest {
protected:
    // The configuration, with a newly found port, is written before the change of mode that opens
    // the lobby. The server's own player must exist after that single frame.
    void OpenLobby() {
        mPort = tstest::FreeLoopbackPort();
        WriteNetworkConf("server", mPort);
        Command(KR_MSG_CHANGE_GAME_MODE, QD_GAME_MODE_NETWORK);
        ASSERT_NE(Avatars().get_local_avatar(), nullptr);
    }

    // A raw client that has been greeted (0x24) or turned away (the connection closed).
    RawPeer& Join() {
        // The vector holds pointers, so the returned reference stays good while more clients join.
        // It ends when the client is erased or BackToMenu clears them all.
        clients.push_back(RawPeer::connect(mPort));
        RawPeer& peer = *clients.back();
        AddPeer(peer);
        EXPECT_TRUE(FramesUntil([&peer] {
            const Bytes& bytes = peer.received();
            // The greeting is three bytes, 0x24, 0 and the controller, and comes after the avatar
            // list. So it is looked for three bytes from the end.
            return peer.closed() || (bytes.size() >= 3 && bytes[bytes.size() - 3] == 0x24);
        }));
        return peer;
    }

    void Leave(RawPeer& peer) {
        // Forgotten first, so no later frame drains a closed handle. The object itself stays in
        // clients, and the server notices the closed connection in a later frame.
        ForgetPeer(peer);
        peer.close();
    }

    void BackToMenu() {
        // The mode changes while the clients are still connected, so the server is the one to end
        // the sessions. Then the peers are forgotten before clear() destroys them.
        Command(KR_MSG_CHANGE_GAME_MODE, QD_GAME_MODE_MENU);
        for (const std::unique_ptr<RawPeer>& peer : clients) {
            Leave(*peer);
        }
        clients.clear();
    }

    std::vector<std::unique_ptr<RawPeer>> clients;

private:
    std::uint16_t mPort = 0;
};

} // namespace

TEST_F(LobbyServerTest, ClientsTakeTheFreeSlotsAndAFourthIsTurnedAway) {
    MessageLog slots({KR_MSG_SLOT_TAKEN, KR_MSG_SLOT_FREED});
    OpenLobby();
    const std::uint16_t server = IdOf(0);

    RawPeer& first = Join();
    // A newcomer gets the whole list, itself included, and then the number of the controller it
    // plays.
    EXPECT_EQ(first.take(), (AvatarListBytes({{server, 0, 0, 0, 0}, {IdOf(1), 0, 0, 1, 1}}) + Bytes{0x24, 0, 1}));
    RawPeer& second = Join();
    const Bytes listOfThree = AvatarListBytes(Listed());
    EXPECT_EQ(second.take(), (listOfThree + Bytes{0x24, 0, 2}));
    EXPECT_EQ(first.take(), listOfThree) << "everybody hears of the newcomer";
    // Noted now, because after the departure IdOf(1) names the client that takes over the place.
    const std::uint16_t firstId = IdOf(1);

    // The first leaves: the others hear of it, and the next newcomer gets its slot.
    Leave(first);
    // A removal of one avatar is 5 bytes: two of header, one count and a two-byte id.
    ASSERT_TRUE(FramesUntil([&] { return second.received().size() >= 5; }));
    EXPECT_EQ(second.take(), RemovedBytes({firstId}));
    EXPECT_EQ(game->get_slot_avatar(1), nullptr);
    RawPeer& third = Join();
    EXPECT_EQ(third.take().back(), 1) << "controller 1 again";
    RawPeer& fourth = Join();
    // With 0, 1 and 2 taken, the next free controller is 3. The server's player has no session, so
    // the network manager counts 3 players and not 4.
    EXPECT_EQ(fourth.take().back(), 3);
    EXPECT_EQ(KR_NetworkManager::getSingleton()->get_number_of_players(), 3u);
    // Drops the lists that the last two joins caused, so the emptiness check below sees just what
    // the refusal might send.
    second.take();
    third.take();

    RawPeer& turnedAway = Join();
    EXPECT_TRUE(turnedAway.closed());
    EXPECT_EQ(turnedAway.take(), (Bytes{0x21, 0})) << "told, then dropped";
    EXPECT_EQ(CountLogged(capture.Output(), LOG_KIND_WARNING, "new connection request but closed, too much clients!"),
              1);
    // A few more frames would bring in a late packet or a dropped session.
    Frames(3);
    EXPECT_EQ(KR_NetworkManager::getSingleton()->get_number_of_players(), 3u);
    for (RawPeer* const stays : {&second, &third, &fourth}) {
        EXPECT_FALSE(stays->closed());
        EXPECT_TRUE(stays->take().empty()) << "the others are not disturbed";
    }
    // SLOT_TAKEN carries a net id, SLOT_FREED a slot number. IdOf(1) is by now the third client,
    // which got slot 1 after firstId. The refused client leaves no entry.
    std::vector<std::pair<int, int>> expected = {{KR_MSG_SLOT_TAKEN, server},  {KR_MSG_SLOT_TAKEN, firstId},
                                                 {KR_MSG_SLOT_TAKEN, IdOf(2)}, {KR_MSG_SLOT_FREED, 1},
                                                 {KR_MSG_SLOT_TAKEN, IdOf(1)}, {KR_MSG_SLOT_TAKEN, IdOf(3)}};
    EXPECT_EQ(slots.take(), expected);
    for (int slot = 0; slot < QD_GameManager::SLOT_COUNT; ++slot) {
        EXPECT_EQ(game->get_slot_avatar(slot), Avatars().find_by_player_index(static_cast<std::uint32_t>(slot)));
    }
}

TEST_F(LobbyServerTest, AClientForWhomNoSlotIsFreeIsTurnedAway) {
    OpenLobby();
    // Fills the three remaining places with avatars 201 to 203 that have no session. The network
    // manager still counts no players, so the refusal has to come from the search for a free
    // controller and not from the limit on clients.
    for (std::uint32_t player = 1; player < QD_PLAYER_COUNT; ++player) {
        Avatars().add_or_update_avatar(static_cast<std::uint16_t>(200 + player), 0, 0, player, player);
    }
    RawPeer& refused = Join();
    EXPECT_TRUE(refused.closed());
    EXPECT_EQ(refused.take(), (Bytes{0x21, 0}));
    EXPECT_EQ(CountLogged(capture.Output(), LOG_KIND_WARNING, "no free controler found!"), 1) << capture.Output();
    EXPECT_EQ(Avatars().get_count(), 4u);
    EXPECT_EQ(KR_NetworkManager::getSingleton()->get_number_of_players(), 0u);
}

TEST_F(LobbyServerTest, ChoicesAreEchoedToAllAndCursorsRelayedToTheOthers) {
    MessageLog refreshed({KR_MSG_SLOT_AVATAR_CHANGED});
    cursors.exists = false;
    OpenLobby();
    RawPeer& first = Join();
    RawPeer& second = Join();
    first.take();
    second.take();
    const std::uint16_t server = IdOf(0);
    const std::uint16_t firstId = IdOf(1);
    const std::uint16_t secondId = IdOf(2);

    // The server's player chooses class 3, male.
    Command(KR_MSG_CHOOSE_CHARACTER, 7);
    // The command packs both values as class * 2 + sex: 7 / 2 is class 3 and 7 % 2 is sex 1.
    EXPECT_EQ(Avatars().get_local_avatar()->get_class(), 3);
    EXPECT_EQ(Avatars().get_local_avatar()->get_sex(), 1);
    ASSERT_TRUE(FramesUntil([&] { return second.received().size() >= 6; }));
    EXPECT_EQ(first.take(), ChoiceBytes(server, 3, 1));
    EXPECT_EQ(second.take(), ChoiceBytes(server, 3, 1));

    // A client's choice comes back to it as well; its cursor goes only to the others.
    first.send(ChoiceBytes(firstId, 5, 0) + CursorBytes(1, 300, 200));
    // 13 bytes are the choice of 6 and the cursor of 7. The two frames after it leave time for a
    // cursor echoed to its sender to show up in first.
    ASSERT_TRUE(FramesUntil([&] { return second.received().size() >= 13; }));
    Frames(2);
    EXPECT_EQ(first.take(), ChoiceBytes(firstId, 5, 0));
    EXPECT_EQ(second.take(), ChoiceBytes(firstId, 5, 0) + CursorBytes(1, 300, 200));
    EXPECT_EQ(Avatars().get_avatar(firstId)->get_class(), 5);
    EXPECT_EQ(Avatars().get_avatar(firstId)->get_controller_id(), 1u) << "controller and slot kept";
    // The server also moves its own picture of that cursor, besides relaying the packet.
    EXPECT_EQ(cursors.targets, (std::vector<std::vector<int>>{{1, 300, 200}}));
    EXPECT_EQ(refreshed.take(), (std::vector<std::pair<int, int>>{{KR_MSG_SLOT_AVATAR_CHANGED, server},
                                                                  {KR_MSG_SLOT_AVATAR_CHANGED, firstId}}));

    // A client's copies of the server's controller and start packets change nothing.
    second.send(Bytes{0x24, 0, 2, 0x26, 0, 3} + ChoiceBytes(secondId, 2, 0));
    ASSERT_TRUE(FramesUntil([&] { return first.received().size() >= 6 && second.received().size() >= 6; }));
    EXPECT_FALSE(game->is_started());
    EXPECT_EQ(second.take(), ChoiceBytes(secondId, 2, 0)) << "the session plays on";
    EXPECT_EQ(first.take(), ChoiceBytes(secondId, 2, 0));
    // One line for both: a peer's repeats are held back.
    EXPECT_EQ(CountLogged(capture.Output(), LOG_KIND_WARNING, "is the server's to send"), 1) << capture.Output();

    // The server's own cursor every 2 seconds, while it has one.
    cursors.exists = true;
    cursors.x = 100;
    cursors.y = 50;
    // 100 frames of 20 ms make up the 2 seconds.
    Frames(100);
    ASSERT_TRUE(FramesUntil([&] { return first.received().size() >= 7 && second.received().size() >= 7; }));
    for (RawPeer* const peer : {&first, &second}) {
        const Bytes received = peer->take();
        // The wait above goes on moving the clock, so more than one cursor packet may have come.
        // Each slice of 7 bytes is checked, and min() keeps the last one inside the buffer.
        for (std::size_t at = 0; at < received.size(); at += 7) {
            EXPECT_EQ(Bytes(received.begin() + at, received.begin() + std::min(at + 7, received.size())),
                      CursorBytes(0, 100, 50));
        }
    }
    cursors.exists = false;
    // 3 seconds, longer than the interval, so silence means that the sending has stopped.
    Frames(150);
    EXPECT_TRUE(first.take().empty());
}

TEST_F(LobbyServerTest, AHostileClientEndsOnlyItsOwnSession) {
    struct HostileCase {
        const char* what;
        // From the second client; the first plays the given avatar.
        Bytes (*bytes)(std::uint16_t firstId);
        const char* reason;
        float wait;
    };
    const HostileCase cases[] = {
        {"another client's avatar", [](std::uint16_t id) { return ChoiceBytes(id, 1, 1); },
         "is not played through this session", 0.0f},
        {"another client's cursor", [](std::uint16_t) { return CursorBytes(1, 5, 5); }, "cursor 1 is not played", 0.0f},
        {"an avatar list",
         [](std::uint16_t id) {
             return AvatarListBytes({{id, 0, 0, 2, 2}});
         },
         "packet 0x20 (avatar list) is the server's", 0.0f},
        {"a removal", [](std::uint16_t id) { return RemovedBytes({id}); },
         "packet 0x25 (avatars removed) is the server's", 0.0f},
        {"an oversized list",
         [](std::uint16_t) {
             // Announces 65535 entries, yet the expected reason is the kind of packet and not its
             // size, unlike the same bytes sent to a client.
             return Bytes{0x20, 0, 0xFF, 0xFF};
         },
         "is the server's", 0.0f},
        {"a match packet",
         [](std::uint16_t) {
             return Bytes{0x27, 0};
         },
         "unknown packet 0x27", 0.0f},
        {"half a packet, then silence",
         [](std::uint16_t) {
             // Three of the six bytes of a choice. The rest never comes, and 12 steps of one
             // second carry the clock past the 10 second limit.
             return Bytes{0x22, 0, 5};
         },
         "packet incomplete for 10 seconds", 12.0f},
    };
    cursors.exists = false;
    for (const HostileCase& each : cases) {
        SCOPED_TRACE(each.what);
        OpenLobby();
        RawPeer& first = Join();
        RawPeer& hostile = Join();
        RawPeer& third = Join();
        for (RawPeer* const peer : {&first, &hostile, &third}) {
            peer->take();
        }
        // All three ids are read while the avatars exist; the hostile one is gone by the time its
        // removal is compared.
        const std::uint16_t firstId = IdOf(1);
        const std::uint16_t hostileId = IdOf(2);
        const std::uint16_t thirdId = IdOf(3);

        hostile.send(each.bytes(firstId));
        // Sent beside the hostile packet, to show that another session's traffic is still relayed.
        // The first client receives it, the sender does not.
        third.send(CursorBytes(3, 1, 2));
        // A wait of 0 runs no frames here.
        Frames(static_cast<int>(each.wait), 1.0f);
        ASSERT_TRUE(FramesUntil([&] { return hostile.closed(); }));
        Frames(2);
        EXPECT_EQ(CountLogged(capture.Output(), LOG_KIND_ERROR, each.reason), 1) << capture.Output();
        EXPECT_EQ(first.take(), CursorBytes(3, 1, 2) + RemovedBytes({hostileId}));
        EXPECT_EQ(third.take(), RemovedBytes({hostileId}));
        EXPECT_EQ(Avatars().get_avatar(hostileId), nullptr);
        EXPECT_EQ(game->get_slot_avatar(2), nullptr);

        // The others play on.
        third.send(ChoiceBytes(thirdId, 6, 1));
        ASSERT_TRUE(FramesUntil([&] { return first.received().size() >= 6; }));
        EXPECT_EQ(first.take(), ChoiceBytes(thirdId, 6, 1));
        // The case that chooses for another client's avatar would have made this class 1.
        EXPECT_EQ(Avatars().get_avatar(firstId)->get_class(), 0);
        EXPECT_EQ(KR_NetworkManager::getSingleton()->get_number_of_players(), 2u);
        BackToMenu();
        // The next case counts from an empty log. Otherwise the fifth case's "is the server's"
        // would also match the lines of the two cases before it.
        capture.Clear();
    }
}

TEST_F(LobbyServerTest, EachStartFillsTheFreeSlotsAndTheMenuOpensTheNextLobby) {
    struct StartCase {
        const char* what;
        int joins;
        bool firstLeaves;
        // Slot, class, sex of the computer opponents.
        std::vector<std::vector<int>> opponents;
    };
    // In the third case two clients join and the one in slot 1 leaves, so the opponents take slots
    // 1 and 3. With two clients the server's player makes three, and no opponent is expected: slot
    // 3 stays empty.
    const StartCase cases[] = {
        {"alone", 0, false, {{1, 4, 0}, {2, 1, 1}, {3, 0, 0}}},
        {"one client", 1, false, {{2, 0, 0}, {3, 0, 0}}},
        {"one client in slot 2", 2, true, {{1, 0, 0}, {3, 0, 0}}},
        {"two clients", 2, false, {}},
    };
    cursors.exists = false;
    MessageLog started({KR_MSG_MATCH_STARTS});
    // Every case is a whole lobby, start and return to the menu, in one run.
    for (const StartCase& each : cases) {
        SCOPED_TRACE(each.what);
        OpenLobby();
        for (int i = 0; i < each.joins; ++i) {
            Join();
        }
        // Clears the greetings and lists of the joins, so that the comparison after the start
        // begins with the server's choice.
        for (const std::unique_ptr<RawPeer>& peer : clients) {
            peer->take();
        }
        if (each.firstLeaves) {
            Leave(*clients.front());
            clients.erase(clients.begin());
            // After the erase, front() is the client in slot 2. Its 5 bytes are the removal of the
            // other one.
            ASSERT_TRUE(FramesUntil([&] { return clients.front()->received().size() >= 5; }));
            clients.front()->take();
        }
        Command(KR_MSG_CHOOSE_CHARACTER, 2 * 5 + 1);
        Command(KR_MSG_START_MATCH, 0);
        EXPECT_TRUE(game->is_started());
        EXPECT_EQ(started.take(), (std::vector<std::pair<int, int>>{{KR_MSG_MATCH_STARTS, 0}}));

        std::vector<std::vector<int>> opponents;
        std::set<std::uint32_t> players;
        for (const auto& [netid, avatar] : Avatars().get_avatars()) {
            EXPECT_TRUE(players.insert(avatar->get_player_index()).second) << "player indexes are unique";
            if (avatar->get_controller_id() == QD_CONTROLLER_COMPUTER) {
                opponents.push_back({static_cast<int>(avatar->get_slot()), avatar->get_class(), avatar->get_sex()});
            }
        }
        EXPECT_EQ(opponents, each.opponents);
        // Built after the start, so the list includes the computer opponents. The 0x26 packet with
        // its arena byte comes behind it.
        const Bytes start = AvatarListBytes(Listed()) + Bytes{0x26, 0, 5};
        for (const std::unique_ptr<RawPeer>& peer : clients) {
            // The extra 6 bytes are the echo of the server's own choice, which was sent before the
            // start.
            ASSERT_TRUE(FramesUntil([&] { return peer->received().size() >= start.size() + 6; }));
            EXPECT_EQ(peer->take(), ChoiceBytes(IdOf(0), 5, 1) + start);
        }
        Frames(3);
        EXPECT_EQ(KR_NetworkManager::getSingleton()->get_number_of_players(),
                  static_cast<std::uint32_t>(clients.size()))
            << "a started match has no lobby: nobody is accepted or dropped";

        BackToMenu();
        EXPECT_FALSE(game->is_started());
        EXPECT_EQ(Avatars().get_count(), 0u);
        EXPECT_EQ(KR_NetworkManager::getSingleton()->get_number_of_players(), 0u);
        for (int slot = 0; slot < QD_GameManager::SLOT_COUNT; ++slot) {
            EXPECT_EQ(game->get_slot_avatar(slot), nullptr);
        }
    }
}

TEST_F(LobbyServerTest, AFloodOfChoicesLogsOneLineASecondWithTheCountHeldBack) {
    cursors.exists = false;
    OpenLobby();
    RawPeer& client = Join();
    const std::uint16_t id = IdOf(1);
    const auto lines = [this] {
        std::size_t count = 0;
        const std::string& out = capture.Output();
        for (std::size_t at = out.find("selected character"); at != std::string::npos;
             at = out.find("selected character", at + 1)) {
            ++count;
        }
        return count;
    };
    // Drops the lines of the join, so the counts below start at zero.
    capture.Clear();
    Bytes flood;
    for (int i = 0; i < 200; ++i) {
        flood = flood + ChoiceBytes(id, static_cast<std::uint8_t>(i % 8), 0);
    }
    client.send(flood);
    // All 200 choices of 6 bytes must come back, 1200 bytes in all, so none is dropped along with
    // its log line.
    ASSERT_TRUE(FramesUntil([&] { return client.received().size() >= flood.size(); }));
    EXPECT_EQ(lines(), 1u) << capture.Output();
    // The last choice is i = 199, and 199 % 8 is 7.
    EXPECT_EQ(Avatars().get_avatar(id)->get_class(), 7) << "every choice still counts";

    // A second on the fake clock lets the next choice be logged. Of the 200 before it one was
    // written, so its line reports 199 held back.
    Frame(1.0f);
    client.send(ChoiceBytes(id, 2, 1));
    ASSERT_TRUE(FramesUntil([&] { return Avatars().get_avatar(id)->get_class() == 2; }));
    EXPECT_EQ(lines(), 2u);
    EXPECT_NE(capture.Output().find("(199 more like it held back)"), std::string::npos) << capture.Output();
    BackToMenu();
}

TEST_F(LobbyServerTest, EveryAvatarStartsTheMatchWithItsOwnClassFile) {
    cursors.exists = false;
    // Written before the lobby opens, since opening it already creates the server player's avatar.
    class_files::WriteAll();
    OpenLobby();
    RawPeer& client = Join();
    const std::uint16_t clientId = IdOf(1);

    // The server's player picks class 4, male; the client class 6, male.
    Command(KR_MSG_CHOOSE_CHARACTER, 9);
    client.send(ChoiceBytes(clientId, 6, 1));
    // The start must not overtake the client's choice, or its avatar would enter the match with
    // the class it had on joining.
    ASSERT_TRUE(FramesUntil([&] { return Avatars().get_avatar(clientId)->get_class() == 6; }));
    Command(KR_MSG_START_MATCH, 0);
    ASSERT_TRUE(game->is_started());
    ASSERT_EQ(Avatars().get_count(), 4u) << "with two computer opponents";
    class_files::ExpectEachAvatarStartsWithItsFile();
    BackToMenu();
}

TEST_F(LobbyServerTest, AChoiceWhoseClassFileThrowsChangesNothingAndIsNotPassedOn) {
    // A form is class * 2 + sex, so 5 is class 2, sex 1. The client's first choice below names the
    // same form.
    constexpr int kThrowingForm = 5;
    cursors.exists = false;
    class_files::WriteAll();
    // Comes after WriteAll(), which would otherwise put the valid file back.
    class_files::WriteThrowing(kThrowingForm);
    MessageLog updates({KR_MSG_AVATAR_UPDATED});
    OpenLobby();
    RawPeer& first = Join();
    RawPeer& second = Join();
    first.take();
    second.take();
    const std::uint16_t firstId = IdOf(1);
    const std::vector<std::vector<int>> listed = Listed();
    // Drops the updates from opening and joining, so the later checks see those of the choices.
    updates.take();

    // The server's player: the error leaves the frame as from any avatar's construction, and no
    // choice goes out.
    try {
        Command(KR_MSG_CHOOSE_CHARACTER, kThrowingForm);
        // Reached only when the command's frame returned without throwing.
        ADD_FAILURE() << "no exception";
    } catch (const Exception& exception) {
        EXPECT_NE(std::string(exception.getFullDescription().c_str()).find("without a valid attribute"),
                  std::string::npos);
    }
    // A client's: read once, its error leaves the frame, and what follows it is read on.
    first.send(ChoiceBytes(firstId, 2, 1) + ChoiceBytes(firstId, 3, 0));
    EXPECT_NE(FramesUntilAnError().find("without a valid attribute"), std::string::npos);
    // Has to be checked here: the helper returns at the error without another frame, and a later
    // frame applies the second choice.
    EXPECT_EQ(Listed(), listed) << "no class, sex or place changed";
    EXPECT_TRUE(updates.take().empty());
    ASSERT_TRUE(FramesUntil([&] { return second.received().size() >= 6; }));
    // More frames give a late echo of the failed choice time to arrive, which the exact
    // comparisons would then catch.
    Frames(3);
    EXPECT_EQ(first.take(), ChoiceBytes(firstId, 3, 0));
    EXPECT_EQ(second.take(), ChoiceBytes(firstId, 3, 0)) << "the choice that threw is not passed on";
    EXPECT_EQ(updates.take(), (std::vector<std::pair<int, int>>{{KR_MSG_AVATAR_UPDATED, firstId}}));

    // The lobby plays on to a match.
    EXPECT_EQ(KR_NetworkManager::getSingleton()->get_number_of_players(), 2u);
    Command(KR_MSG_START_MATCH, 0);
    ASSERT_TRUE(game->is_started());
    class_files::ExpectEachAvatarStartsWithItsFile();
    // The server's failed choice left its class at 0 and sent nothing, so here the start packets
    // stand alone, with no choice before them.
    const Bytes start = AvatarListBytes(Listed()) + Bytes{0x26, 0, 0};
    for (RawPeer* const peer : {&first, &second}) {
        ASSERT_TRUE(FramesUntil([&] { return peer->received().size() >= start.size(); }));
        EXPECT_EQ(peer->take(), start);
    }
    BackToMenu();
}
