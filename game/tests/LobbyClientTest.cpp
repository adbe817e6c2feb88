#include "ClassFiles.h"
#include "LobbyFixture.h"

#include "arena/QD_SceneManager.h"
#include "avatar/QD_Avatar.h"
#include "avatar/QD_AvatarManager.h"

#include "KR_MessageType.h"
#include "kr_network/KR_NetworkManager.h"

#include "core/TsCore_Net.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using namespace Korrin;

namespace {

using Messages = std::vector<std::pair<int, int>>;

QD_AvatarManager& Avatars() {
    return QD_AvatarManager::getSingleton();
}

KR_NetworkManager& Network() {
    return *KR_NetworkManager::getSingleton();
}

// The game manager as a client of a server that the test plays over a raw socket.
class LobbyClientTest : public LobbyTest {
protected:
    void TearDown() override {
        LobbyTest::TearDown();
        ts::net::Destroy(mListen);
    }

    // Enters the network lobby, which connects to the test's socket.
    RawPeer& Connect() {
        if (mListen < 0) {
            mListen = ts::net::Create(0);
            EXPECT_TRUE(ts::net::Bind(mListen, 0, "127.0.0.1") && ts::net::Listen(mListen, 4));
            std::uint16_t port = 0;
            EXPECT_TRUE(ts::net::GetSockAddr(mListen, nullptr, &port));
            WriteNetworkConf("client", port);
        }
        Command(KR_MSG_CHANGE_GAME_MODE, QD_GAME_MODE_NETWORK);
        int handle = -1;
        EXPECT_TRUE(
            FramesUntil([&] { return ts::net::IsAcceptPending(mListen) && ts::net::Accept(mListen, &handle); }));
        server = std::make_unique<RawPeer>(handle);
        AddPeer(*server);
        return *server;
    }

    // The menu's "back": a client applies a change of game mode itself, in the lobby as in a match.
    void BackToMenu() {
        MessageLog routed({KR_MSG_APPLY_CHANGE_GAME_MODE, KR_MSG_FORWARD_CHANGE_GAME_MODE});
        Command(KR_MSG_CHANGE_GAME_MODE, QD_GAME_MODE_MENU);
        EXPECT_EQ(routed.take(), (Messages{{KR_MSG_APPLY_CHANGE_GAME_MODE, QD_GAME_MODE_MENU}}));
        EXPECT_EQ(game->get_state(), QD_GAME_MODE_MENU);
        ForgetPeer(*server);
        server.reset();
    }

    std::unique_ptr<RawPeer> server;

private:
    int mListen = -1;
};

} // namespace

TEST_F(LobbyClientTest, AClientFollowsItsServerFromTheLobbyIntoTheMatch) {
    cursors.exists = false;
    RawPeer& peer = Connect();
    EXPECT_EQ(Avatars().get_count(), 0u) << "a client's avatars come from its server";
    ASSERT_EQ(Network().get_number_of_players(), 1u);
    KR_Session& session = *Network().first();

    // Commands go to the server, but for the game mode (BackToMenu shows it applied here); those
    // nobody forwards are dropped.
    MessageLog routed({KR_MSG_APPLY_ADD_SPELL, KR_MSG_APPLY_CHOOSE_CHARACTER, KR_MSG_FORWARD_ADD_SPELL,
                       KR_MSG_FORWARD_REMOVE_SPELL, KR_MSG_FORWARD_START_MATCH, KR_MSG_FORWARD_CHOOSE_CHARACTER,
                       KR_MSG_FORWARD_MENU_SELECTION});
    for (const KR_MESSAGETYPE command :
         {KR_MSG_ADD_SPELL, KR_MSG_REMOVE_SPELL, KR_MSG_START_MATCH, KR_MSG_CHOOSE_CHARACTER, KR_MSG_MENU_SELECTION}) {
        Command(command, 1);
    }
    EXPECT_EQ(routed.take(), (Messages{{128, 1}, {129, 1}, {131, 1}, {132, 1}, {133, 1}}));
    EXPECT_EQ(game->get_state(), QD_GAME_MODE_NETWORK);

    // The server lists the players and names ours.
    MessageLog slots({KR_MSG_SLOT_TAKEN, KR_MSG_SLOT_AVATAR_CHANGED, KR_MSG_SLOT_FREED});
    peer.send(AvatarListBytes({{50, 0, 0, 0, 0}, {51, 0, 0, 1, 1}}) + Bytes{0x24, 0, 1});
    ASSERT_TRUE(FramesUntil([] { return Avatars().get_local_avatar() != nullptr; }));
    EXPECT_EQ(Avatars().get_local_avatar()->get_net_id(), 51);
    EXPECT_EQ(cursors.selected, 1);
    EXPECT_TRUE(peer.take().empty()) << "a choice made before the client had an avatar is not sent";

    // A choice goes to the server and takes effect when the server echoes it.
    Command(KR_MSG_CHOOSE_CHARACTER, 7);
    ASSERT_TRUE(FramesUntil([&] { return peer.received().size() >= 6; }));
    EXPECT_EQ(peer.take(), ChoiceBytes(51, 3, 1));
    EXPECT_EQ(Avatars().get_local_avatar()->get_class(), 0);
    peer.send(ChoiceBytes(51, 3, 1) + CursorBytes(0, 10, 20));
    ASSERT_TRUE(FramesUntil([&] { return !cursors.targets.empty(); }));
    EXPECT_EQ(Avatars().get_local_avatar()->get_class(), 3);
    EXPECT_EQ(Avatars().get_local_avatar()->get_sex(), 1);
    EXPECT_EQ(cursors.targets, (std::vector<std::vector<int>>{{0, 10, 20}}));

    // Our cursor goes to the server every 2 seconds.
    cursors.exists = true;
    cursors.x = 7;
    cursors.y = 8;
    Frames(100);
    ASSERT_TRUE(FramesUntil([&] { return peer.received().size() >= 7; }));
    EXPECT_EQ(Bytes(peer.received().begin(), peer.received().begin() + 7), CursorBytes(1, 7, 8));
    cursors.exists = false;

    // A player who came and went.
    peer.send(AvatarListBytes({{50, 0, 0, 0, 0}, {51, 3, 1, 1, 1}, {52, 0, 0, 2, 2}}) + RemovedBytes({52}));
    ASSERT_TRUE(FramesUntil([&] { return slots.take().size() >= 1 && Avatars().get_count() == 2u; }));
    Frames(2);
    EXPECT_EQ(game->get_slot_avatar(2), nullptr);

    // The start, and a match packet behind it that waits for the match's reader.
    peer.send(AvatarListBytes({{50, 0, 0, 0, 0}, {51, 3, 1, 1, 1}, {53, 2, 1, 4, 2}}) + Bytes{0x26, 0, 3, 0x27, 0});
    ASSERT_TRUE(FramesUntil([&] { return game->is_started(); }));
    EXPECT_EQ(QD_SceneManager::getSingleton().get_arena(), 3);
    EXPECT_EQ(Avatars().get_count(), 3u);
    EXPECT_FALSE(session.is_eof());
    EXPECT_EQ(session.get_rfifo_rest(), 2u);
    EXPECT_EQ(session.get_rdata_uint16(0), 0x27);

    // Leaving ends the connection; the next lobby connects again.
    BackToMenu();
    EXPECT_EQ(Network().get_number_of_players(), 0u);
    EXPECT_EQ(Avatars().get_count(), 0u);
    EXPECT_FALSE(game->is_started());
    RawPeer& again = Connect();
    again.send(AvatarListBytes({{60, 0, 0, 0, 0}, {61, 0, 0, 1, 1}}) + Bytes{0x24, 0, 1, 0x26, 0, 0});
    ASSERT_TRUE(FramesUntil([&] { return game->is_started(); }));
    EXPECT_EQ(Avatars().get_local_avatar()->get_net_id(), 61);
}

TEST_F(LobbyClientTest, AServerThatTurnsUsAwayOrMisbehavesEndsTheConnection) {
    struct ServerCase {
        const char* what;
        Bytes bytes;
        bool closes;
        const char* logged;
        float wait;
    };
    const ServerCase cases[] = {
        {"server full", {0x21, 0}, true, "unable to connect: server is over-populated!", 0.0f},
        {"an oversized list", {0x20, 0, 0xFF, 0xFF}, false, "(avatar list) of 393214 bytes can never fit", 0.0f},
        {"class 9", AvatarListBytes({{5, 9, 0, 1, 1}}), false, "class 9 out of range", 0.0f},
        {"a request meant for the server", {0x33, 0, 5, 0, 1, 0}, false, "unknown packet 0x33", 0.0f},
        {"half a packet, then silence", {0x20, 0, 1}, false, "packet incomplete for 10 seconds", 12.0f},
    };
    cursors.exists = false;
    for (const ServerCase& each : cases) {
        SCOPED_TRACE(each.what);
        RawPeer& peer = Connect();
        peer.send(each.bytes);
        if (each.closes) {
            Frames(2);
            peer.close();
        }
        Frames(static_cast<int>(each.wait), 1.0f);
        ASSERT_TRUE(FramesUntil([] { return Network().get_number_of_players() == 0u; }));
        EXPECT_NE(capture.Output().find(each.logged), std::string::npos) << capture.Output();
        EXPECT_EQ(Avatars().get_count(), 0u);
        BackToMenu();
        capture.Clear();
    }
}

TEST_F(LobbyClientTest, EveryAvatarStartsTheMatchWithItsOwnClassFile) {
    cursors.exists = false;
    class_files::WriteAll();
    RawPeer& peer = Connect();
    peer.send(AvatarListBytes({{50, 0, 0, 0, 0}, {51, 0, 0, 1, 1}}) + Bytes{0x24, 0, 1});
    ASSERT_TRUE(FramesUntil([] { return Avatars().get_local_avatar() != nullptr; }));

    // The server's choices for its own player and for ours, then a list that changes its player's
    // form again, with a computer opponent.
    peer.send(ChoiceBytes(50, 4, 1) + ChoiceBytes(51, 6, 1));
    ASSERT_TRUE(FramesUntil([] { return Avatars().get_local_avatar()->get_class() == 6; }));
    peer.send(AvatarListBytes({{50, 7, 0, 0, 0}, {51, 6, 1, 1, 1}, {53, 2, 1, 4, 2}}) + Bytes{0x26, 0, 7});
    ASSERT_TRUE(FramesUntil([&] { return game->is_started(); }));
    ASSERT_EQ(Avatars().get_count(), 3u);
    EXPECT_EQ(Avatars().get_avatar(50)->get_class(), 7);
    class_files::ExpectEachAvatarStartsWithItsFile();
    BackToMenu();
}
