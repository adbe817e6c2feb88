// The players' cursors in a match, as each machine draws them, in the game's application with its
// own menu against a peer the test plays over a raw socket: another player's cursor starts where
// it was in the lobby, follows the positions that player's machine sends and goes with that
// player's session; this machine's cursor goes out every two seconds, stands under the pointer
// from the first frame of every match and is drawn over the result's caption.

#include "FramePicture.h"
#include "PeerMatchFixture.h"

#include "avatar/QD_Avatar.h"
#include "avatar/QD_AvatarManager.h"
#include "front/QD_Cursor.h"
#include "front/QD_CursorManager.h"
#include "front/WindowInGame.h"
#include "front/WindowMain.h"
#include "match/QD_GameManager.h"
#include "net/QD_Packet.h"

#include "KR_MessageType.h"
#include "kr_network/KR_NetworkManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Korrin;

namespace {

constexpr int kSize = 80;
// Frames an intro and a start may take.
constexpr int kPatience = 2000;
// Game time in which a cursor packet must come: its two seconds, at 20 ms a frame, and a margin.
constexpr int kCursorFrames = 150;
// The local cursor's picture sits off the pointer's hot spot.
constexpr Point2i kMouseOffset(2, 2);
const Rect2i kScreen(0, 0, GameTestApplication::kWidth, GameTestApplication::kHeight);
// Flat places of the arrow and its tag that the comparison probes; the thinnest tag has eight.
constexpr int kLeastProbes = 6;

QD_CursorManager& Cursors() {
    return QD_CursorManager::getInstance();
}

bool CursorAt(const int iIndex, const Point2i& iAt) {
    const QD_Cursor* const cursor = Cursors().getCursor(iIndex);
    return cursor != nullptr && cursor->getPosition() == iAt;
}

// How much of the cursor picture of the player index the frame shows with its corner at the point.
PictureMatch CursorShown(const std::vector<std::uint32_t>& iFrame, const int iIndex, const Point2i& iAt) {
    return ComparePicture(iFrame, GameTestApplication::kWidth, "QD_CURSOR_P" + std::to_string(iIndex + 1) + "_Disabled",
                          Rect2i(iAt.x, iAt.y, kSize, kSize), kScreen);
}

void ExpectCursorShown(const std::vector<std::uint32_t>& iFrame, const int iIndex, const Point2i& iAt) {
    const PictureMatch match = CursorShown(iFrame, iIndex, iAt);
    EXPECT_GE(match.probed, kLeastProbes) << "cursor " << iIndex;
    EXPECT_EQ(match.wrong, 0) << "cursor " << iIndex << " at " << iAt.x << "," << iAt.y << ", of " << match.probed;
}

void ExpectNoCursorShown(const std::vector<std::uint32_t>& iFrame, const int iIndex, const Point2i& iAt) {
    const PictureMatch match = CursorShown(iFrame, iIndex, iAt);
    EXPECT_GT(match.wrong, match.probed / 2) << "cursor " << iIndex << " at " << iAt.x << "," << iAt.y;
}

// The cursor positions among the packets, as index, x and y.
std::vector<std::vector<int>> CursorPackets(const Bytes& iBytes) {
    std::vector<std::vector<int>> found;
    for (const Bytes& packet : PacketsWithId(iBytes, QD_PACKET_CURSOR_POSITION)) {
        found.push_back({packet[2], packet[3] | packet[4] << 8, packet[5] | packet[6] << 8});
    }
    return found;
}

WindowInGame& Match(GameTestApplication& ioApp) {
    return *ioApp.getInGameWindow();
}

bool InState(GameTestApplication& ioApp, const std::uint32_t iState) {
    return ioApp.getInGameWindow() != nullptr && !Match(ioApp).is_stopped() && Match(ioApp).GetState() == iState &&
           !Match(ioApp).IsPending();
}

class MatchCursorsTest : public PeerMatchTest {
protected:
    // The pointer moves in the frame in which the match starts: where the local cursor stood in the
    // lobby is then not where the pointer is in the match's first frame.
    void StartHostedMatch(GameTestApplication& ioApp, const Point2i& iPointer) {
        ioApp.then([iPointer](GameTestApplication& ioRun) {
            GameTestApplication::command(KR_MSG_START_MATCH, 0)(ioRun);
            GameTestApplication::movePointer(iPointer.x, iPointer.y);
        });
    }
    void StartJoinedMatch(GameTestApplication& ioApp, const Point2i& iPointer) {
        ioApp.then([this](GameTestApplication&) {
                 peer->send({0x26, 0x00, 0x00});
             })
            .waitUntil(
                [iPointer] {
                    const bool started = QD_GameManager::getSingleton()->is_started();
                    if (started) {
                        GameTestApplication::movePointer(iPointer.x, iPointer.y);
                    }
                    return started;
                },
                "the server's start");
    }
    // Until the match window shows for the count-th time; the next step reads its first frame.
    static void WaitForShow(GameTestApplication& ioApp, const int iShows) {
        ioApp.waitUntil([&ioApp, iShows] { return ioApp.getInGameShows() == iShows; }, "the match window", kPatience);
    }
    // Back to the menu, the peer gone.
    void Leave(GameTestApplication& ioApp) {
        ioApp.then(GameTestApplication::command(KR_MSG_CHANGE_GAME_MODE, QD_GAME_MODE_MENU))
            .waitUntil(
                [&ioApp] {
                    return ioApp.getMainWindow()->GetState() == WindowMain::STATE_MENU && Match(ioApp).is_stopped();
                },
                "the menu")
            .then([this](GameTestApplication&) { peer.reset(); });
    }
    // The peer, a client, reports ready; play starts.
    void ClientReady(GameTestApplication& ioApp) {
        ioApp.then([this](GameTestApplication&) {
                 peer->send({0x27, 0x00});
             })
            .waitUntil([&ioApp] { return Match(ioApp).is_started(); }, "the start of play");
    }
    // Until the peer has received this machine's cursor at the position.
    void WaitForCursorPacket(GameTestApplication& ioApp, const std::vector<int>& iPacket) {
        ioApp.waitUntil(
            [this, iPacket] {
                peer->drain();
                for (const std::vector<int>& packet : CursorPackets(peer->received())) {
                    if (packet == iPacket) {
                        return true;
                    }
                }
                return false;
            },
            "the cursor packet", kCursorFrames);
    }
};

} // namespace

// The peer plays player 1 of the application's server.
TEST_F(MatchCursorsTest, AClientsCursorStartsWhereItWasInTheLobbyFollowsItAndGoesWithItsSession) {
    static constexpr Point2i kLobbyPlace(120, 40);
    static constexpr Point2i kMatchPlace(160, 90);
    static constexpr Point2i kPointer(400, 300);
    GameTestApplication app;
    HostLobby(app);
    app.then([this](GameTestApplication&) { peer->send(CursorBytes(1, kLobbyPlace.x, kLobbyPlace.y)); })
        .waitUntil([] { return CursorAt(1, kLobbyPlace); }, "the client's cursor in the lobby");
    StartHostedMatch(app, kPointer);
    WaitForShow(app, 1);
    app.then([](GameTestApplication& ioApp) {
           ASSERT_NE(Cursors().getCursor(1), nullptr);
           EXPECT_EQ(Cursors().getCursor(1)->getParent(), ioApp.getInGameWindow());
           EXPECT_TRUE(CursorAt(1, kLobbyPlace)) << "where it was in the lobby";
           ExpectCursorShown(ioApp.dumpFrame(), 1, kLobbyPlace);
       })
        .then(Drain())
        .then([this](GameTestApplication&) { peer->take(); });
    ClientReady(app);
    app.then([this](GameTestApplication&) { peer->send(CursorBytes(1, kMatchPlace.x, kMatchPlace.y)); })
        .waitUntil([] { return CursorAt(1, kMatchPlace); }, "the client's cursor in the match");
    WaitForCursorPacket(app, {0, kPointer.x + kMouseOffset.x, kPointer.y + kMouseOffset.y});
    app.then([this](GameTestApplication&) {
           for (const std::vector<int>& packet : CursorPackets(peer->received())) {
               EXPECT_EQ(packet[0], 0) << "a client's own cursor does not come back to it";
           }
           peer->close();
       })
        .waitUntil([] { return KR_NetworkManager::getSingleton()->get_number_of_players() == 0; }, "the loss")
        .then([](GameTestApplication& ioApp) {
            EXPECT_EQ(Cursors().getCursor(1), nullptr);
            const std::vector<std::uint32_t> frame = ioApp.dumpFrame();
            ExpectNoCursorShown(frame, 1, kMatchPlace);
            ExpectCursorShown(frame, 0, kPointer + kMouseOffset);
        });
    Leave(app);
    EXPECT_EQ(app.runScript(), 0);
}

// The peer is the application's server and plays player 0.
TEST_F(MatchCursorsTest, TheServersCursorStartsWhereItWasInTheLobbyFollowsItAndGoesWithTheServer) {
    static constexpr Point2i kLobbyPlace(60, 50);
    static constexpr Point2i kMatchPlace(100, 90);
    static constexpr Point2i kPointer(300, 200);
    GameTestApplication app;
    app.then(ListenAsServer());
    JoinLobby(app);
    app.then([this](GameTestApplication&) { peer->send(CursorBytes(0, kLobbyPlace.x, kLobbyPlace.y)); })
        .waitUntil([] { return CursorAt(0, kLobbyPlace); }, "the server's cursor in the lobby");
    StartJoinedMatch(app, kPointer);
    WaitForShow(app, 1);
    app.then([](GameTestApplication& ioApp) {
           EXPECT_TRUE(CursorAt(0, kLobbyPlace)) << "where it was in the lobby";
           ExpectCursorShown(ioApp.dumpFrame(), 0, kLobbyPlace);
       })
        .then(Drain())
        .then([this](GameTestApplication&) {
            peer->take();
            peer->send(Bytes{0x27, 0x00} + CursorBytes(0, kMatchPlace.x, kMatchPlace.y));
        })
        .waitUntil([] { return CursorAt(0, kMatchPlace); }, "the server's cursor in the match");
    WaitForCursorPacket(app, {1, kPointer.x + kMouseOffset.x, kPointer.y + kMouseOffset.y});
    app.then([this](GameTestApplication&) { peer->close(); })
        .waitUntil([] { return KR_NetworkManager::getSingleton()->get_number_of_players() == 0; }, "the loss")
        .then([](GameTestApplication& ioApp) {
            EXPECT_EQ(Cursors().getCursor(0), nullptr);
            EXPECT_NE(Cursors().getCursor(1), nullptr) << "its own stays";
            const std::vector<std::uint32_t> frame = ioApp.dumpFrame();
            ExpectNoCursorShown(frame, 0, kMatchPlace);
            ExpectCursorShown(frame, 1, kPointer + kMouseOffset);
        });
    Leave(app);
    app.then(StopListening());
    EXPECT_EQ(app.runScript(), 0);
}

// From the first frame of each match, the server's and the client's own cursor stands under the
// pointer, also when the pointer moved as the match started.
TEST_F(MatchCursorsTest, TheLocalCursorStandsUnderThePointerFromTheFirstFrameOfEveryMatch) {
    constexpr Point2i kPointers[] = {{420, 330}, {240, 360}};
    GameTestApplication app;
    int shows = 0;
    for (const bool server : {true, false}) {
        if (!server) {
            app.then(ListenAsServer());
        }
        for (const Point2i& pointer : kPointers) {
            SCOPED_TRACE(server ? "server" : "client");
            if (server) {
                HostLobby(app);
                StartHostedMatch(app, pointer);
            } else {
                JoinLobby(app);
                StartJoinedMatch(app, pointer);
            }
            WaitForShow(app, ++shows);
            app.then([pointer, server, shows](GameTestApplication& ioApp) {
                SCOPED_TRACE("match " + std::to_string(shows));
                ExpectCursorShown(ioApp.dumpFrame(), server ? 0 : 1, pointer + kMouseOffset);
            });
            Leave(app);
        }
    }
    app.then(StopListening());
    EXPECT_EQ(app.runScript(), 0);
}

// With the pointer on the result's plate, the player's cursor, its arrow and its tag, is drawn over
// the caption.
TEST_F(MatchCursorsTest, TheCursorIsDrawnOverTheResultsCaption) {
    static constexpr Point2i kOnThePlate(250, 205);
    GameTestApplication app;
    int shows = 0;
    for (const bool victory : {true, false}) {
        app.then(GameTestApplication::command(KR_MSG_CHANGE_GAME_MODE, QD_GAME_MODE_SOLO))
            .wait(2)
            .then(GameTestApplication::command(KR_MSG_START_MATCH, 0));
        WaitForShow(app, ++shows);
        app.pointAt(kOnThePlate.x, kOnThePlate.y)
            .waitUntil([&app] { return InState(app, WindowInGame::STATE_PLAYING); }, "play", kPatience)
            .then([victory](GameTestApplication&) {
                QD_AvatarManager& avatars = QD_AvatarManager::getSingleton();
                QD_Avatar* const local = avatars.get_local_avatar();
                ASSERT_NE(local, nullptr);
                QD_Avatar* const loser = victory ? avatars.find_by_player_index(1) : local;
                ASSERT_NE(loser, nullptr);
                loser->set_life(0);
            })
            .waitUntil(
                [&app, victory] {
                    return InState(app, victory ? WindowInGame::STATE_VICTORY : WindowInGame::STATE_DEFEAT);
                },
                "the result")
            .wait(1)
            .then([victory](GameTestApplication& ioApp) {
                SCOPED_TRACE(victory ? "victory" : "defeat");
                ExpectCursorShown(ioApp.dumpFrame(), 0, kOnThePlate + kMouseOffset);
            })
            .then(GameTestApplication::command(KR_MSG_CHANGE_GAME_MODE, QD_GAME_MODE_MENU))
            .waitUntil([&app] { return app.getMainWindow()->GetState() == WindowMain::STATE_MENU; }, "the menu");
    }
    EXPECT_EQ(app.runScript(), 0);
}
