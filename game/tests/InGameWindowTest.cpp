// The match window inside the game's application, run headless over the shipped data: a solo match,
// loopback matches against a peer the test plays over a raw socket (as its server or as its client)
// to victory and to defeat, a client that leaves mid-match, the wait for a ready report over several
// matches and over a long first frame, the mouse and a joystick, the captions as drawn, the way back
// to the menu, and starts that a fault breaks off.

#include "FrameGui.h"
#include "GameTestApplication.h"
#include "LoggedLines.h"
#include "PeerMatchFixture.h"

#include "ai/QD_AILayerManager.h"
#include "arena/QD_SceneManager.h"
#include "avatar/QD_Avatar.h"
#include "avatar/QD_AvatarManager.h"
#include "data/QD_GameTables.h"
#include "front/WindowInGame.h"
#include "hud/QD_HUDInGameManager.h"
#include "match/QD_GameManager.h"
#include "net/QD_PacketLayout.h"
#include "projectile/QD_ProjectileManager.h"

#include "KR_Entity.h"
#include "KR_Exception.h"
#include "KR_Message.h"
#include "KR_MessagePump.h"
#include "kr_network/KR_NetworkManager.h"
#include "kr_network/KR_Session.h"

#include "camera/RhCamera.h"
#include "dinput8/VirtualPads.h"
#include "gui/InterfaceManager.h"
#include "gui/Window.h"
#include "input/MouseEvent.h"
#include "testing/ReportCapture.h"
#include "utils/Log.h"
#include "win32/TestHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace Korrin;

namespace {

constexpr int kInvisibleContainerStyle = 7;
constexpr int kLeaveButton = 1;
// Frames an intro and a start may take.
constexpr int kPatience = 2000;

KR_MessagePump& Pump() {
    return *KR_MessagePump::getSingleton();
}

QD_AvatarManager& Avatars() {
    return QD_AvatarManager::getSingleton();
}

// In place of the main menu: it hands over to the match on 203 as the menu does, links 196 when
// shown, and notes every 196 it receives with what the game held at that moment.
class StandInMainWindow : public Window, public KR_Entity {
public:
    struct Seen {
        int mode;
        int shows;
        std::size_t avatars;
        bool operator==(const Seen&) const = default;
        friend std::ostream& operator<<(std::ostream& ioOut, const Seen& iSeen) {
            return ioOut << "mode " << iSeen.mode << " at show " << iSeen.shows << " with " << iSeen.avatars
                         << " avatars";
        }
    };

    StandInMainWindow() : Window(Rect2i(0, 0, 640, 480), kInvisibleContainerStyle, false) {}
    ~StandInMainWindow() override {
        Pump().unlinkForMessage(KR_MSG_GAME_MODE_CHANGED, this);
        Pump().unlinkForMessage(KR_MSG_MATCH_STARTS, this);
    }

    void show() {
        ++shows;
        Pump().unlinkForMessage(KR_MSG_GAME_MODE_CHANGED, this);
        Pump().linkForMessage(KR_MSG_GAME_MODE_CHANGED, this);
        Pump().unlinkForMessage(KR_MSG_MATCH_STARTS, this);
        Pump().linkForMessage(KR_MSG_MATCH_STARTS, this);
    }
    void update() override {
        try {
            QD_GameManager::getSingleton()->update();
        } catch (const Korrin::Exception& error) {
            ADD_FAILURE() << error.getFullDescription().c_str();
        }
        if (handOver) {
            handOver = false;
            Pump().unlinkForMessage(KR_MSG_GAME_MODE_CHANGED, this);
            GetApplication()->showInGameWindow();
        }
    }
    bool receiveMessage(KR_Message* const message) override {
        if (message->getMessageType() == KR_MSG_MATCH_STARTS) {
            handOver = true;
        } else {
            seen.push_back({int(message->getDatas()), shows, Avatars().get_count()});
        }
        return true;
    }

    std::vector<Seen> seen;
    int shows = 0;
    bool handOver = false;
};

class MatchApplication : public GameTestApplication {
public:
    void showMainWindow() override {
        if (!mStandIn) {
            mStandIn = new StandInMainWindow;
        }
        mStandIn->show();
        mStandIn->open();
        getInterfaceManager()->activateWindow(mStandIn);
    }

    WindowInGame& match() const { return *getInGameWindow(); }
    bool inState(const std::uint32_t state) const {
        return getInGameWindow() != nullptr && !match().is_stopped() && match().GetState() == state &&
               !match().IsPending();
    }
    // The application deletes it with its windows.
    StandInMainWindow* mStandIn = nullptr;
};

void KillTeam(const int iTeam) {
    for (const auto& [netid, avatar] : Avatars().get_avatars()) {
        if (avatar->get_team() == iTeam) {
            avatar->set_life(0);
        }
    }
}

// The tick a server's clock packet carries, in milliseconds.
std::uint32_t TickOf(const Bytes& iPacket) {
    KR_Session session;
    Receive(session, iPacket);
    return session.get_rdata_uint32(2);
}

// What the reports made while captured say: the kit's message box logs each as an error of its own,
// which may hold several lines.
std::vector<std::string> Reports(const std::string& iOutput) {
    const std::string marker = "Func MsgBox : ";
    std::vector<std::string> reports;
    for (std::size_t at = iOutput.find(marker); at != std::string::npos; at = iOutput.find(marker, at + 1)) {
        const std::size_t begin = at + marker.size();
        reports.push_back(iOutput.substr(begin, iOutput.find("\r\n", begin) - begin));
    }
    return reports;
}

// The log lines of the search for a controller.
std::vector<LoggedLine> ControllerLines(const std::string& iOutput) {
    std::vector<LoggedLine> lines = LoggedLines(iOutput);
    std::erase_if(lines, [](const LoggedLine& iLine) { return iLine.text.find("ontroller") == std::string::npos; });
    return lines;
}

// A child of the match window whose first update fails as the layers below fail; counts its updates.
class FaultyComponent : public Component {
public:
    explicit FaultyComponent(int* const ioUpdates) : Component(Rect2i(0, 0, 1, 1)), mUpdates(ioUpdates) {}
    void update() override {
        if (++*mUpdates == 1) {
            KR_THROW("the arena gave way");
        }
    }

private:
    int* mUpdates;
};

// Breaks a step off as a fault of the layers below would: once armed, the next log line that holds
// the text throws. Keeps what is logged meanwhile.
class FaultAtLogLine {
public:
    explicit FaultAtLogLine(std::string iText) : mText(std::move(iText)) { win32::SetDebugOutputSink(Write, this); }
    ~FaultAtLogLine() { win32::SetDebugOutputSink(nullptr, nullptr); }
    FaultAtLogLine(const FaultAtLogLine&) = delete;
    FaultAtLogLine& operator=(const FaultAtLogLine&) = delete;

    void arm() { mArmed = true; }
    int thrown() const { return mThrown; }
    const std::string& output() const { return mOutput; }

private:
    static void Write(void* const ioContext, const char* const iText) {
        FaultAtLogLine& self = *static_cast<FaultAtLogLine*>(ioContext);
        self.mOutput += iText;
        if (self.mArmed && std::string_view(iText).find(self.mText) != std::string_view::npos) {
            self.mArmed = false;
            ++self.mThrown;
            KR_THROW("the arena gave way");
        }
    }

    const std::string mText;
    std::string mOutput;
    bool mArmed = false;
    int mThrown = 0;
};

// Logged by a match start once its arena, bodies and computer opponents are set up.
constexpr const char* kHalfwayThroughAStart = "Waiting for a controller";

bool Same(const ts::math::Vec3& iA, const ts::math::Vec3& iB) {
    return iA.x == iB.x && iA.y == iB.y && iA.z == iB.z;
}

// Where the window shows its captions, each on a flat button picture in the caption's colour.
constexpr Rect2i kCaptionPlace(170, 190, 300, 100);
constexpr int kInkTolerance = 24;

// The box of the caption's text inside the place's border, and how much of that border is the
// button's own colour, taken at its corner.
struct CaptionInk {
    int left = kCaptionPlace.x + kCaptionPlace.w;
    int right = -1;
    int top = kCaptionPlace.y + kCaptionPlace.h;
    int bottom = -1;
    int pixels = 0;
    int bareBorder = 0;
    int border = 0;
};

CaptionInk InkOf(const std::vector<std::uint32_t>& iFrame) {
    const std::uint32_t button = GameTestApplication::Rgb(iFrame, kCaptionPlace.x, kCaptionPlace.y);
    CaptionInk ink;
    for (int y = kCaptionPlace.y; y < kCaptionPlace.y + kCaptionPlace.h; ++y) {
        for (int x = kCaptionPlace.x; x < kCaptionPlace.x + kCaptionPlace.w; ++x) {
            const bool bare = FrameGui::Near(GameTestApplication::Rgb(iFrame, x, y), button, kInkTolerance);
            if (x == kCaptionPlace.x || y == kCaptionPlace.y || x == kCaptionPlace.x + kCaptionPlace.w - 1 ||
                y == kCaptionPlace.y + kCaptionPlace.h - 1) {
                ++ink.border;
                ink.bareBorder += bare ? 1 : 0;
            } else if (!bare) {
                ++ink.pixels;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
    }
    return ink;
}

class InGameWindowTest : public PeerMatchTest {
protected:
    // A press of cursor 0 handed to the interface as the input layer's presses are, to the top window.
    static GameTestApplication::Step Press(const int iButton, const bool iDoubleClick = false) {
        return [iButton, iDoubleClick](GameTestApplication& ioApp) {
            ioApp.getInterfaceManager()->onMouseEvent(MouseEvent(iButton, iDoubleClick, 0));
        };
    }

    // Button 1 outside the free camera: back to the menu, the match torn down and the menu shown.
    void Leave(MatchApplication& ioApp) {
        ioApp.then(Press(kLeaveButton))
            .waitUntil([app = &ioApp] { return app->match().is_stopped(); }, "the match ends")
            .then([this](GameTestApplication& ioRun) {
                auto& app = static_cast<MatchApplication&>(ioRun);
                ASSERT_NE(app.mStandIn, nullptr);
                ASSERT_FALSE(app.mStandIn->seen.empty());
                // Shown again while 196 was delivered, the menu receives that same message at once.
                EXPECT_EQ(app.mStandIn->seen.back(), (StandInMainWindow::Seen{QD_GAME_MODE_MENU, mShows + 1, 0u}));
                EXPECT_EQ(QD_AILayerManager::getSingleton().get_layer_count(), 0u);
                EXPECT_EQ(QD_ProjectileManager::getSingleton().get_live_count(), 0u);
                EXPECT_EQ(QD_HUDInGameManager::getSingleton().get_display(), nullptr);
                EXPECT_EQ(app.match().getComponentCount(), 0);
            })
            .wait(3);
    }

    // The match window has taken over; remembers how often the menu was shown before.
    void WaitForMatch(MatchApplication& ioApp) {
        ioApp
            .waitUntil([app = &ioApp] { return app->getInGameWindow() != nullptr && !app->match().is_stopped(); },
                       "the match window", kPatience)
            .then(
                [this](GameTestApplication& ioRun) { mShows = static_cast<MatchApplication&>(ioRun).mStandIn->shows; });
    }

    // Back to the menu, a solo match again and its start, the attempt-th the fault breaks off.
    static void StartBrokenOff(MatchApplication& ioApp, FaultAtLogLine& ioFault, const int iAttempt) {
        ioApp.then(GameTestApplication::command(KR_MSG_CHANGE_GAME_MODE, QD_GAME_MODE_MENU))
            .wait(2)
            .then(GameTestApplication::command(KR_MSG_CHANGE_GAME_MODE, QD_GAME_MODE_SOLO))
            .wait(2)
            .then([&ioFault](GameTestApplication&) { ioFault.arm(); })
            .then(GameTestApplication::command(KR_MSG_START_MATCH, 0))
            .waitUntil([&ioFault, iAttempt] { return ioFault.thrown() == iAttempt; }, "the start broken off");
    }

    // The application as the server of a network lobby the peer joins, and the match it starts.
    void HostWithPeer(MatchApplication& ioApp) {
        HostLobby(ioApp);
        ioApp.then(GameTestApplication::command(KR_MSG_START_MATCH, 0));
        WaitForMatch(ioApp);
    }

    // The application joins the peer as its client and the peer starts the match.
    void JoinPeer(MatchApplication& ioApp) {
        JoinLobby(ioApp);
        ioApp.then([this](GameTestApplication&) { peer->send({0x26, 0x00, 0x00}); });
        WaitForMatch(ioApp);
    }

    // The peer, as the server, starts play once this machine has reported ready, then sends it the
    // result of its team.
    void PlayToResult(MatchApplication& ioApp, const bool iVictory) {
        ioApp.waitUntil([&ioApp] { return ioApp.match().get_waiting_label() == nullptr; }, "the start")
            .then([this, iVictory](GameTestApplication&) {
                peer->send({0x35, 0x00, std::uint8_t(iVictory ? 1 : 0)});
            })
            .waitUntil(
                [&ioApp, iVictory] {
                    return ioApp.inState(iVictory ? WindowInGame::STATE_VICTORY : WindowInGame::STATE_DEFEAT);
                },
                "the result");
    }

    int mShows = 0;
};

} // namespace

TEST_F(InGameWindowTest, ASoloMatchStartsAtOnceAndEndsInVictory) {
    MatchApplication app;
    QD_Avatar* opponent = nullptr;
    app.then(GameTestApplication::command(KR_MSG_CHANGE_GAME_MODE, QD_GAME_MODE_SOLO))
        .wait(2)
        .then(GameTestApplication::command(KR_MSG_START_MATCH, 0));
    WaitForMatch(app);
    app.then([&](GameTestApplication&) {
           EXPECT_TRUE(app.match().is_started());
           EXPECT_EQ(app.match().get_waiting_label(), nullptr);
           EXPECT_EQ(app.match().get_controller_index(), -1);
           EXPECT_EQ(QD_AILayerManager::getSingleton().get_layer_count(), Avatars().get_count());
           ASSERT_NE(QD_HUDInGameManager::getSingleton().get_display(), nullptr);
           opponent = Avatars().find_by_player_index(1);
           ASSERT_NE(opponent, nullptr);
           EXPECT_EQ(opponent->get_team(), 1);
           EXPECT_EQ(Avatars().get_local_avatar()->get_team(), 0);
       })
        .waitUntil([&] { return app.inState(WindowInGame::STATE_PLAYING); }, "play", kPatience)
        .then([&](GameTestApplication&) { opponent->set_life(0); })
        .waitUntil([&] { return app.inState(WindowInGame::STATE_VICTORY); }, "the victory");
    Leave(app);
    EXPECT_EQ(app.runScript(), 0);
}

// Closing the game mid-match: the match's scene and bodies go back while the engine still runs.
TEST_F(InGameWindowTest, AQuitDuringAMatchEndsItBeforeTheEngineStops) {
    MatchApplication app;
    app.then(GameTestApplication::command(KR_MSG_CHANGE_GAME_MODE, QD_GAME_MODE_SOLO))
        .wait(2)
        .then(GameTestApplication::command(KR_MSG_START_MATCH, 0));
    WaitForMatch(app);
    app.waitUntil([&] { return app.inState(WindowInGame::STATE_PLAYING); }, "play", kPatience)
        .then([](GameTestApplication& ioApp) { ioApp.quit(); });
    EXPECT_EQ(app.runScript(), 0);
    EXPECT_FALSE(app.match().is_stopped()) << "the window still runs its match until it goes";
}

TEST_F(InGameWindowTest, TheServerWaitsForItsClientAndPlaysItToVictoryThenToDefeat) {
    MatchApplication app;
    for (const bool victory : {true, false}) {
        HostWithPeer(app);
        app.then(Drain()).then([&](GameTestApplication&) {
            EXPECT_FALSE(app.match().is_started());
            EXPECT_NE(app.match().get_waiting_label(), nullptr);
            EXPECT_EQ(Avatars().get_count(), 4u) << "computer opponents fill the free slots";
            EXPECT_FALSE(PacketsWithId(peer->take(), QD_PACKET_MATCH_START).empty());
            peer->send({0x27, 0x00});
        });
        app.waitUntil([&] { return app.match().is_started(); }, "the client's report")
            .then(Drain())
            .then([&](GameTestApplication&) {
                EXPECT_EQ(app.match().get_waiting_label(), nullptr);
                const Bytes received = peer->take();
                EXPECT_EQ(PacketsWithId(received, QD_PACKET_SERVER_TICK).size(), 1u);
                EXPECT_EQ(PacketsWithId(received, QD_PACKET_READY).size(), 1u);
            })
            .waitUntil([&] { return app.inState(WindowInGame::STATE_PLAYING); }, "play", kPatience)
            // The peer plays controller 1, team 1, with the computer opponent of slot 3.
            .then([victory](GameTestApplication&) { KillTeam(victory ? 1 : 0); })
            .waitUntil(
                [&app, victory] {
                    return app.inState(victory ? WindowInGame::STATE_VICTORY : WindowInGame::STATE_DEFEAT);
                },
                "the result")
            .wait(2)
            .then(Drain())
            .then([&, victory](GameTestApplication&) {
                const std::vector<Bytes> results = PacketsWithId(peer->take(), QD_PACKET_MATCH_RESULT);
                ASSERT_EQ(results.size(), 1u);
                EXPECT_EQ(results[0], (Bytes{0x35, 0x00, std::uint8_t(victory ? 0 : 1)}));
            });
        Leave(app);
        app.then([&](GameTestApplication&) { peer.reset(); });
    }
    EXPECT_EQ(app.runScript(), 0);
}

TEST_F(InGameWindowTest, AClientThatLeavesMidMatchIsReplacedByAComputerOpponent) {
    MatchApplication app;
    QD_Avatar* player = nullptr;
    HostWithPeer(app);
    app.then([&](GameTestApplication&) {
           player = Avatars().find_by_player_index(1);
           ASSERT_NE(player, nullptr);
           peer->send({0x27, 0x00});
       })
        .waitUntil([&] { return app.inState(WindowInGame::STATE_PLAYING); }, "play", kPatience)
        .then([&](GameTestApplication&) { peer->close(); })
        .waitUntil([] { return KR_NetworkManager::getSingleton()->get_number_of_players() == 0; }, "the loss")
        .then([&](GameTestApplication&) {
            EXPECT_EQ(Avatars().get_avatar(player->get_net_id()), player);
            EXPECT_EQ(player->get_controller_id(), QD_CONTROLLER_COMPUTER);
            EXPECT_EQ(player->get_slot(), 1u);
            EXPECT_EQ(player->get_team(), 1);
            EXPECT_NE(QD_AILayerManager::getSingleton().find_layer(*player), nullptr);
            EXPECT_TRUE(app.inState(WindowInGame::STATE_PLAYING));
            KillTeam(0);
        })
        .waitUntil([&] { return app.inState(WindowInGame::STATE_DEFEAT); }, "the end of the match");
    Leave(app);
    EXPECT_EQ(app.runScript(), 0);
}

TEST_F(InGameWindowTest, AClientReportsReadyOnceAndTakesItsResultFromTheServer) {
    MatchApplication app;
    app.then(ListenAsServer());
    for (const bool victory : {true, false}) {
        JoinPeer(app);
        app.then([&](GameTestApplication&) {
               EXPECT_EQ(Avatars().get_local_avatar(), Avatars().get_avatar(2));
               EXPECT_NE(app.match().get_waiting_label(), nullptr);
               EXPECT_EQ(Avatars().get_avatar(2)->get_team(), 1);
           })
            .waitUntil([&] { return app.inState(WindowInGame::STATE_PLAYING); }, "play", kPatience)
            .wait(5)
            .then(Drain())
            .then([&](GameTestApplication&) {
                EXPECT_EQ(PacketsWithId(peer->take(), QD_PACKET_READY).size(), 1u) << "reported once";
                EXPECT_NE(app.match().get_waiting_label(), nullptr) << "until the server says play starts";
                peer->send(Bytes{0x27, 0x00});
            });
        PlayToResult(app, victory);
        Leave(app);
        app.then([&](GameTestApplication&) { peer.reset(); });
    }
    app.then(StopListening());
    EXPECT_EQ(app.runScript(), 0);
}

TEST_F(InGameWindowTest, TheMouseFreesAndStepsTheCameraAndAJoystickMovesAndTurnsIt) {
    MatchApplication app;
    int pad = -1;
    ts::math::Vec3 location;
    float yaw = 0.0f;
    QD_SceneManager& scene = QD_SceneManager::getSingleton();
    const auto camera = [&] { return app.match().get_camera(); };
    app.then([&](GameTestApplication&) {
           pad = dinput8::AttachVirtualPad({0x1234, 0x5678, 4, 8, 0, "test pad"});
           ASSERT_GE(pad, 0);
       })
        .then(GameTestApplication::command(KR_MSG_CHANGE_GAME_MODE, QD_GAME_MODE_SOLO))
        .wait(2)
        .then(GameTestApplication::command(KR_MSG_START_MATCH, 0));
    WaitForMatch(app);
    app.then([&](GameTestApplication&) { EXPECT_GE(app.match().get_controller_index(), 2); })
        .waitUntil([&] { return app.inState(WindowInGame::STATE_PLAYING); }, "play", kPatience)
        .then([&](GameTestApplication&) {
            location = camera()->location;
            ASSERT_TRUE(dinput8::SetVirtualPadAxis(pad, 2, 32767));
        })
        .wait(5)
        .then([&](GameTestApplication&) {
            EXPECT_FALSE(Same(camera()->location, location)) << "stick 2 moves the camera";
            ASSERT_TRUE(dinput8::SetVirtualPadAxis(pad, 2, 0));
        })
        .wait(2)
        .then([&](GameTestApplication&) {
            location = camera()->location;
            yaw = scene.get_cam_yaw();
            ASSERT_TRUE(dinput8::SetVirtualPadAxis(pad, 0, -32768));
        })
        .wait(5)
        .then([&](GameTestApplication&) {
            EXPECT_TRUE(Same(camera()->location, location));
            EXPECT_GT(scene.get_cam_yaw(), yaw) << "stick 0 to the left turns it to the left";
            ASSERT_TRUE(dinput8::SetVirtualPadAxis(pad, 0, 0));
            EXPECT_FALSE(app.match().is_free_camera());
        })
        // A double click frees the camera; button 1 then steps it forward instead of leaving.
        .then(Press(0))
        .then(Press(0, true))
        .then([&](GameTestApplication& ioApp) {
            EXPECT_TRUE(app.match().is_free_camera());
            yaw = scene.get_cam_yaw();
            ioApp.getInterfaceManager()->onMouseEvent(MouseEvent(Point2i(-10, 0), 0));
            EXPECT_FLOAT_EQ(scene.get_cam_yaw(), yaw + 0.2f) << "the mouse turns the free camera";
            location = camera()->location;
        })
        .then(Press(kLeaveButton))
        .wait(2)
        .then([&](GameTestApplication&) {
            EXPECT_FALSE(app.match().is_stopped());
            EXPECT_FALSE(app.match().is_camera_step()) << "taken by the next frame";
            EXPECT_FALSE(Same(camera()->location, location));
        })
        .then(Press(0, true))
        .then([&](GameTestApplication&) { EXPECT_FALSE(app.match().is_free_camera()); });
    Leave(app);
    // Unplugged while the input layer still runs, so that later tests find no controller.
    app.then([&](GameTestApplication&) { EXPECT_TRUE(dinput8::DetachVirtualPad(pad)); });
    EXPECT_EQ(app.runScript(), 0);
}

TEST_F(InGameWindowTest, AFaultInAFrameIsReportedOnceAndTheNextFramesGoOn) {
    MatchApplication app;
    std::optional<tstest::ReportCapture> capture;
    int updates = 0;
    app.then(GameTestApplication::command(KR_MSG_CHANGE_GAME_MODE, QD_GAME_MODE_SOLO))
        .wait(2)
        .then(GameTestApplication::command(KR_MSG_START_MATCH, 0));
    WaitForMatch(app);
    app.then([&](GameTestApplication&) {
           capture.emplace();
           app.match().addComponent(new FaultyComponent(&updates));
       })
        .wait(3)
        .then([&](GameTestApplication&) {
            const std::vector<std::string> reports = Reports(capture->Output());
            ASSERT_EQ(reports.size(), 1u) << capture->Output();
            EXPECT_NE(reports[0].find("the arena gave way"), std::string::npos) << reports[0];
            EXPECT_EQ(capture->Questions(), 0);
            capture.reset();
            EXPECT_GE(updates, 3) << "the window goes on updating its children";
            EXPECT_FALSE(app.match().is_stopped());
        })
        .waitUntil([&] { return app.inState(WindowInGame::STATE_PLAYING); }, "play after the fault", kPatience);
    Leave(app);
    EXPECT_EQ(app.runScript(), 0);
}

TEST_F(InGameWindowTest, TheServerSendsItsClockEveryTenSecondsOfTheMatch) {
    MatchApplication app;
    std::vector<std::uint32_t> ticks;
    HostWithPeer(app);
    app.then([&](GameTestApplication& ioApp) {
           peer->send({0x27, 0x00});
           // Ten seconds in a hundred frames.
           ioApp.setFrameMilliseconds(100);
       })
        .waitUntil([&] { return app.match().is_started(); }, "the client's report")
        .waitUntil(
            [&] {
                peer->drain();
                for (const Bytes& packet : PacketsWithId(peer->take(), QD_PACKET_SERVER_TICK)) {
                    ticks.push_back(TickOf(packet));
                }
                return ticks.size() >= 4;
            },
            "the start's clock and three more", 400)
        .then([&](GameTestApplication& ioApp) {
            ioApp.setFrameMilliseconds(GameTestApplication::kDefaultFrameMilliseconds);
            // The first goes with the start of play, the window's own from the first frame of the match.
            for (std::size_t i = 2; i < ticks.size(); ++i) {
                EXPECT_GE(ticks[i] - ticks[i - 1], 10000u) << i;
                EXPECT_LE(ticks[i] - ticks[i - 1], 10100u)
                    << i << ": ten seconds, the frame that reaches them included";
            }
        });
    Leave(app);
    EXPECT_EQ(app.runScript(), 0);
}

TEST_F(InGameWindowTest, EachMatchLogsItsSearchForAControllerAndTheOneItTakes) {
    MatchApplication app;
    std::optional<tstest::ReportCapture> capture;
    int pad = -1;
    for (const bool plugged : {false, true}) {
        app.then([&, plugged](GameTestApplication&) {
               if (plugged) {
                   pad = dinput8::AttachVirtualPad({0x1234, 0x5678, 4, 8, 0, "test pad"});
                   ASSERT_GE(pad, 0);
               }
               capture.emplace();
           })
            .then(GameTestApplication::command(KR_MSG_CHANGE_GAME_MODE, QD_GAME_MODE_SOLO))
            .wait(2)
            .then(GameTestApplication::command(KR_MSG_START_MATCH, 0));
        WaitForMatch(app);
        app.then([&, plugged](GameTestApplication&) {
            std::vector<LoggedLine> expected = {{LOG_KIND_INFO, "Waiting for a controller ..."}};
            if (plugged) {
                ASSERT_GE(app.match().get_controller_index(), 0);
                expected.push_back({LOG_KIND_INFO, "Controller #" + std::to_string(app.match().get_controller_index()) +
                                                       " acquired !"});
            } else {
                EXPECT_EQ(app.match().get_controller_index(), -1);
            }
            EXPECT_EQ(ControllerLines(capture->Output()), expected);
            EXPECT_EQ(capture->Questions(), 0);
            capture.reset();
        });
        Leave(app);
    }
    // Unplugged while the input layer still runs, so that later tests find no controller.
    app.then([&](GameTestApplication&) { EXPECT_TRUE(dinput8::DetachVirtualPad(pad)); });
    EXPECT_EQ(app.runScript(), 0);
}

// The wait for the ready reports counts from each match's start: waits that add up past the limit
// over several matches drop nobody, and a player silent for the limit within one match is dropped.
TEST_F(InGameWindowTest, TheServerCountsTheWaitForReadyReportsFromEachMatchsStart) {
    enum class Client { REPORTS, LEAVES, SILENT };
    // The seconds of the match before the client reports, before the match is left, or that a
    // silent client waits without being dropped.
    const struct {
        Client client;
        int seconds;
    } matches[] = {{Client::REPORTS, 12}, {Client::LEAVES, 12}, {Client::SILENT, 28}, {Client::SILENT, 28}};
    constexpr int kSecond = 1000;
    MatchApplication app;
    QD_Avatar* player = nullptr;
    const auto dropped = [&player] { return player->get_controller_id() == QD_CONTROLLER_COMPUTER; };
    for (int index = 0; const auto& match : matches) {
        HostWithPeer(app);
        app.then([&](GameTestApplication& ioApp) {
               player = Avatars().find_by_player_index(1);
               ASSERT_NE(player, nullptr);
               ioApp.setFrameMilliseconds(kSecond);
           })
            .wait(match.seconds)
            .then([&, index](GameTestApplication&) {
                EXPECT_FALSE(dropped()) << "match " << index;
                EXPECT_EQ(KR_NetworkManager::getSingleton()->get_number_of_players(), 1u) << "match " << index;
                EXPECT_FALSE(app.match().is_started()) << "match " << index;
            });
        if (match.client == Client::REPORTS) {
            app.then([&](GameTestApplication&) {
                   peer->send({0x27, 0x00});
               })
                .waitUntil([&] { return app.match().is_started(); }, "the client's report", 3);
        } else if (match.client == Client::SILENT) {
            app.waitUntil(dropped, "the computer in place of the silent client", 3).then([&](GameTestApplication&) {
                EXPECT_EQ(KR_NetworkManager::getSingleton()->get_number_of_players(), 0u);
                EXPECT_TRUE(app.match().is_started()) << "nobody holds play up any more";
            });
        }
        app.then([](GameTestApplication& ioApp) {
            ioApp.setFrameMilliseconds(GameTestApplication::kDefaultFrameMilliseconds);
        });
        Leave(app);
        app.then([&](GameTestApplication&) { peer.reset(); });
        ++index;
    }
    EXPECT_EQ(app.runScript(), 0);
}

// A slow start makes a match's first frame long; that frame changes the match's state and counts
// once in the wait for the ready reports, not once for each call of the state handler.
TEST_F(InGameWindowTest, TheServerCountsAMatchsFirstFrameOnceInTheWaitForReadyReports) {
    // Past a third of the limit.
    constexpr int kFirstFrame = 12000;
    MatchApplication app;
    HostLobby(app);
    app.then(GameTestApplication::command(KR_MSG_START_MATCH, 0))
        .then([&](GameTestApplication& ioApp) {
            ASSERT_NE(app.getInGameWindow(), nullptr);
            ASSERT_TRUE(app.match().IsPending()) << "made, and its first frame still to come";
            ioApp.setFrameMilliseconds(kFirstFrame);
        })
        .then([&](GameTestApplication& ioApp) {
            ASSERT_FALSE(app.match().IsPending());
            ioApp.setFrameMilliseconds(GameTestApplication::kDefaultFrameMilliseconds);
        });
    WaitForMatch(app);
    app.wait(2).then([&](GameTestApplication&) {
        const QD_Avatar* const player = Avatars().find_by_player_index(1);
        ASSERT_NE(player, nullptr);
        EXPECT_NE(player->get_controller_id(), QD_CONTROLLER_COMPUTER) << "the client is still waited for";
        EXPECT_EQ(KR_NetworkManager::getSingleton()->get_number_of_players(), 1u);
        peer->send({0x27, 0x00});
    });
    app.waitUntil([&] { return app.match().is_started(); }, "the client's report", 3);
    Leave(app);
    EXPECT_EQ(app.runScript(), 0);
}

// Each caption of the match stands on one line inside its button, all of its text in sight: the
// ink stays within one line of the font, clear of the button's edges and centred between them.
TEST_F(InGameWindowTest, EachCaptionStandsOnOneLineInsideItsButton) {
    MatchApplication app;
    // The caption named by the state it shows.
    const auto expectOneLine = [](const char* const iCaption) {
        return [iCaption](GameTestApplication& ioApp) {
            SCOPED_TRACE(iCaption);
            const CaptionInk ink = InkOf(ioApp.dumpFrame());
            // TS_CAPTION_DUMP=<path prefix> keeps each caption's frame as a picture to look at.
            GameTestApplication::keepFrame("TS_CAPTION_DUMP", iCaption);
            ASSERT_GT(ink.pixels, 500) << "the text is drawn";
            EXPECT_LE(ink.bottom - ink.top + 1, ioApp.getPolice(0)->getSize()) << "one line";
            EXPECT_EQ(ink.bareBorder, ink.border) << "the text keeps inside the button";
            const int leftMargin = ink.left - kCaptionPlace.x;
            const int rightMargin = kCaptionPlace.x + kCaptionPlace.w - 1 - ink.right;
            EXPECT_NEAR(leftMargin, rightMargin, 4) << "centred, none of it cut off";
        };
    };
    app.then(ListenAsServer());
    for (const bool victory : {true, false}) {
        JoinPeer(app);
        // The pointer, and the player's cursor with it, away from the captions.
        app.pointAt(320, 470)
            .wait(2)
            .then(expectOneLine("waiting"))
            .then([&](GameTestApplication&) {
                peer->send(Bytes{0x27, 0x00});
            });
        PlayToResult(app, victory);
        app.wait(1).then(expectOneLine(victory ? "victory" : "defeat"));
        Leave(app);
        app.then([&](GameTestApplication&) { peer.reset(); });
    }
    app.then(StopListening());
    EXPECT_EQ(app.runScript(), 0);
}

// A start broken off by a fault is reported and its half-made match taken down, the first time the
// window is made and every time after; the menu stays the active window and the next start plays.
TEST_F(InGameWindowTest, AMatchWhoseStartBreaksOffIsTakenDownEachTimeAndTheMenuStaysActive) {
    MatchApplication app;
    FaultAtLogLine fault(kHalfwayThroughAStart);
    WindowInGame* window = nullptr;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        StartBrokenOff(app, fault, attempt);
        app.then([&, attempt](GameTestApplication&) {
            SCOPED_TRACE(attempt);
            if (attempt == 1) {
                window = app.getInGameWindow();
            }
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(app.getInGameWindow(), window) << "made once";
            EXPECT_FALSE(window->isOpen());
            EXPECT_TRUE(window->is_stopped());
            EXPECT_TRUE(app.mStandIn->isTopWindow());
            EXPECT_EQ(QD_AILayerManager::getSingleton().get_layer_count(), 0u);
            EXPECT_EQ(QD_ProjectileManager::getSingleton().get_model_count(), 0u);
            EXPECT_EQ(QD_ProjectileManager::getSingleton().get_live_count(), 0u);
            EXPECT_EQ(QD_SceneManager::getSingleton().get_body(0), nullptr);
            EXPECT_EQ(QD_SceneManager::getSingleton().get_body(1), nullptr);
            EXPECT_EQ(window->getComponentCount(), 0);
            const std::vector<std::string> reports = Reports(fault.output());
            ASSERT_EQ(reports.size(), std::size_t(attempt)) << fault.output();
            EXPECT_NE(reports.back().find("the arena gave way"), std::string::npos) << reports.back();
        });
    }
    app.then(GameTestApplication::command(KR_MSG_CHANGE_GAME_MODE, QD_GAME_MODE_MENU))
        .wait(2)
        .then(GameTestApplication::command(KR_MSG_CHANGE_GAME_MODE, QD_GAME_MODE_SOLO))
        .wait(2)
        .then(GameTestApplication::command(KR_MSG_START_MATCH, 0));
    WaitForMatch(app);
    app.then([&](GameTestApplication&) {
        EXPECT_EQ(app.getInGameWindow(), window);
        EXPECT_TRUE(window->isOpen());
        EXPECT_EQ(QD_AILayerManager::getSingleton().get_layer_count(), Avatars().get_count());
        EXPECT_EQ(QD_ProjectileManager::getSingleton().get_model_count(), std::size_t(QD_PROJECTILE_COUNT));
        EXPECT_EQ(fault.thrown(), 2);
    });
    Leave(app);
    EXPECT_EQ(app.runScript(), 0);
}

// No window container owns a window that never opened: the application deletes it at exit.
TEST_F(InGameWindowTest, AMatchWindowThatNeverOpenedGoesAtExit) {
    MatchApplication app;
    FaultAtLogLine fault(kHalfwayThroughAStart);
    RhCamera* camera = nullptr;
    StartBrokenOff(app, fault, 1);
    app.then([&](GameTestApplication&) {
        ASSERT_NE(app.getInGameWindow(), nullptr);
        camera = app.match().get_camera();
        ASSERT_NE(camera, nullptr);
        camera->AddRef();
    });
    EXPECT_EQ(app.runScript(), 0);
    ASSERT_NE(camera, nullptr);
    const std::uint32_t held = camera->GetRefCount();
    app.preDestroy();
    EXPECT_EQ(app.getInGameWindow(), nullptr);
    EXPECT_LT(camera->GetRefCount(), held) << "the window let its camera go";
    camera->Release();
}
