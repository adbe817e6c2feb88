// The scene core over the real engine: start-up order, the reports of a failed start and the
// services it leaves running, the per-frame loop while the window is hidden, the hooks around a
// reset of the graphics device, shutdown.

#include "SceneEngineFixture.h"

#include "core/RhCore.h"

#include "core/TsCore.h"
#include "core/TsCore_Param.h"
#include "d3d9/TestHooks.h"
#include "dsound8/Results.h"
#include "dsound8/TestHooks.h"
#include "testing/ReportCapture.h"
#include "testing/TestText.h"
#include "win32/MessageBox.h"
#include "win32/WindowTestHooks.h"

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

HWND MainWindow() {
    std::uintptr_t window = 0;
    ts::core::GetPointerParam(ts::core::PR_MAIN_WINDOW, &window);
    return reinterpret_cast<HWND>(window);
}

// The device hooks and the device's resets, each with the number of the update it came in.
std::vector<std::string> gDeviceLog;
int gUpdate = 0;

void Note(const std::string& inWhat) {
    gDeviceLog.push_back(inWhat + " " + std::to_string(gUpdate));
}

void NoteReset(void*, const char* const inCall) {
    if (std::string_view(inCall) == "Reset") {
        Note("Reset");
    }
}

} // namespace

TEST_F(SceneEngineTest, StartsEveryServiceAndStopsThemAll) {
    tstest::ReportCapture capture;
    ASSERT_TRUE(rh::core::Init(false));
    // The profiling link is optional: a test running beside this one may hold its port.
    const Services running = Running();
    EXPECT_EQ(Describe(running), Describe({true, true, true, true, running.profiler}));
    EXPECT_EQ(tstest::CountOf(capture.Output(), "NAFS supported.\n"), 1);
    EXPECT_TRUE(capture.Errors().empty());
    bool fullScreen = true;
    EXPECT_TRUE(ts::core::GetBoolParam(ts::core::PR_FULL_SCREEN, &fullScreen));
    EXPECT_FALSE(fullScreen);

    EXPECT_TRUE(rh::core::Update());
    rh::core::Shutdown();
    EXPECT_EQ(Describe(Running()), Describe({false, false, false, false, false}));
    // Nothing is left to stop.
    rh::core::Shutdown();
}

// Each refused service is reported by name; at the report the services before it run and none
// after it, and the start leaves nothing running.
TEST_F(SceneEngineTest, AFailedStartReportsTheServiceAndStopsWhatStarted) {
    struct Case {
        const char* name;
        void (*inject)();
        const char* report;
        Services atReport;
    };
    const Case cases[] = {
        {"display",
         [] { d3d9::InjectFailure(d3d9::Call::CreateDevice, D3DERR_NOTAVAILABLE); },
         "Display Init failed !",
         {true, true, false, false, false}},
        {"sound",
         [] { dsound8::InjectCreateDeviceFailure(DSERR_NODRIVER); },
         "Sound system Init failed !",
         {true, true, true, false, false}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        test.inject();
        tstest::ReportCapture capture;
        Services atReport = {};
        bool reported = false;
        capture.OnEachBox([&](const tstest::MessageBoxRecord& box) {
            if (box.text.find(test.report) != std::string::npos) {
                atReport = Running();
                reported = true;
            }
        });
        EXPECT_FALSE(rh::core::Init(false));
        EXPECT_TRUE(reported);
        EXPECT_EQ(Describe(atReport), Describe(test.atReport));
        EXPECT_EQ(Describe(Running()), Describe({false, false, false, false, false}));
        d3d9::ResetTestHooks();
        dsound8::ResetTestState();
        dsound8::SetOutput(dsound8::Output::Silent);
    }
}

TEST_F(SceneEngineTest, AnIgnoredFailureIsNotReportedAgain) {
    tstest::ReportCapture capture;
    capture.AnswerQuestionsWith(IDIGNORE);
    dsound8::InjectCreateDeviceFailure(DSERR_NODRIVER);
    EXPECT_FALSE(rh::core::Init(false));
    ASSERT_EQ(capture.Errors().size(), 1u);
    EXPECT_NE(capture.Errors().front().find("Sound system Init failed !"), std::string::npos);
    capture.Clear();
    EXPECT_FALSE(rh::core::Init(false));
    EXPECT_TRUE(capture.Errors().empty());
    dsound8::InjectCreateDeviceFailure(DS_OK);
    EXPECT_TRUE(rh::core::Init(false));
}

TEST_F(SceneEngineTest, WithoutAnAudioDeviceTheSilentOutputStarts) {
    dsound8::SetOutput(dsound8::Output::Silent);
    ASSERT_TRUE(rh::core::Init(false));
    EXPECT_EQ(dsound8::GetActiveOutput(), dsound8::Output::Silent);
}

// The request stays seen by every later turn.
TEST_F(SceneEngineTest, UpdateEndsOnQuit) {
    ASSERT_TRUE(rh::core::Init(false));
    EXPECT_TRUE(rh::core::Update());
    ASSERT_TRUE(win32::InjectQuitRequest());
    EXPECT_FALSE(rh::core::Update());
    EXPECT_FALSE(rh::core::Update());
}

TEST_F(SceneEngineTest, UpdateEndsOnClose) {
    ASSERT_TRUE(rh::core::Init(false));
    EXPECT_TRUE(rh::core::Update());
    ASSERT_TRUE(win32::InjectWindowEvent(MainWindow(), win32::WindowEvent::Close));
    EXPECT_FALSE(rh::core::Update());
    EXPECT_FALSE(rh::core::Update());
}

// While hidden, the scene core keeps pumping the engine inside one Update until the window shows
// again; a window that hides and shows within one turn counts as hidden.
TEST_F(SceneEngineTest, UpdateWaitsWhileTheWindowIsHidden) {
    tstest::ReportCapture capture;
    ASSERT_TRUE(rh::core::Init(false));
    ASSERT_TRUE(win32::InjectWindowEvent(MainWindow(), win32::WindowEvent::Minimised));
    std::thread restorer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        win32::InjectWindowEvent(MainWindow(), win32::WindowEvent::Restored);
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(rh::core::Update());
    const auto waited = std::chrono::steady_clock::now() - start;
    restorer.join();
    EXPECT_GE(waited, std::chrono::milliseconds(150));
    const std::string& output = capture.Output();
    const std::size_t lost = output.find("UPD_LOST_VISIBILITY\n");
    ASSERT_NE(lost, std::string::npos);
    EXPECT_NE(output.find("UPD_SET_VISIBILITY\n", lost), std::string::npos);
}

TEST_F(SceneEngineTest, QuitEndsTheHiddenWait) {
    ASSERT_TRUE(rh::core::Init(false));
    ASSERT_TRUE(win32::InjectWindowEvent(MainWindow(), win32::WindowEvent::Minimised));
    std::thread quitter([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        win32::InjectQuitRequest();
    });
    EXPECT_FALSE(rh::core::Update());
    quitter.join();
}

// Whatever the updates a loss lasts and the resets it takes, the hooks hear of it once before the
// reset and once at it, in the engine update that made it.
TEST_F(SceneEngineTest, EachLossOfTheDeviceReachesTheHooksOnceBeforeItsResetAndOnceAfter) {
    struct Case {
        const char* name;
        // What the device answers at each update, from the first on.
        std::vector<HRESULT> levels;
        bool firstResetFails;
        std::vector<std::string> log;
    };
    const HRESULT lost = D3DERR_DEVICELOST;
    const HRESULT notReset = D3DERR_DEVICENOTRESET;
    const Case cases[] = {
        {"lost over three updates, then reset",
         {lost, lost, lost, notReset, D3D_OK, D3D_OK},
         false,
         {"before 1", "Reset 4", "after 4"}},
        // The engine update resets the device before the scene core sees it lost.
        {"needing a reset at once", {notReset, D3D_OK, D3D_OK}, false, {"Reset 1", "before 1", "after 1"}},
        {"a failed reset tried again",
         {notReset, notReset, D3D_OK},
         true,
         {"Reset 1", "before 1", "after 1", "Reset 2"}},
        {"lost, then drawing without a reset", {lost, lost, D3D_OK, D3D_OK}, false, {"before 1", "after 3"}},
        {"lost twice",
         {lost, notReset, D3D_OK, lost, notReset, D3D_OK},
         false,
         {"before 1", "Reset 2", "after 2", "before 4", "Reset 5", "after 5"}},
    };
    ASSERT_TRUE(rh::core::Init(false));
    rh::core::SetDeviceResetHooks([] { Note("before"); }, [] { Note("after"); });
    d3d9::SetCallRecorder(NoteReset, nullptr);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        tstest::ReportCapture capture;
        gDeviceLog.clear();
        if (test.firstResetFails) {
            d3d9::InjectFailure(d3d9::Call::Reset, D3DERR_DRIVERINTERNALERROR);
        }
        for (gUpdate = 1; gUpdate <= int(test.levels.size()); ++gUpdate) {
            d3d9::SetCooperativeLevel(test.levels[std::size_t(gUpdate) - 1]);
            EXPECT_TRUE(rh::core::Update());
        }
        EXPECT_EQ(gDeviceLog, test.log);
        EXPECT_EQ(capture.Questions(), test.firstResetFails ? 1 : 0) << capture.Output();
    }
    d3d9::SetCallRecorder(nullptr, nullptr);
    rh::core::SetDeviceResetHooks(nullptr, nullptr);
}

TEST_F(SceneEngineTest, CommandLineAndClock) {
    ASSERT_TRUE(rh::core::Init(false));
    ASSERT_NE(rh::core::GetCommandLine(), nullptr);
    EXPECT_STREQ(rh::core::GetCommandLine(), "");
    const float before = rh::core::GetTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GT(rh::core::GetTime(), before);
}
