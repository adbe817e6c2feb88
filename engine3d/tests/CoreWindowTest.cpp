#include "CoreTestSupport.h"

#include "src/Core/PC/TsCore_Run.h"
#include "src/Core/PC/TsCore_WindowPlacement.h"

#include "core/TsCore.h"
#include "core/TsCore_Param.h"
#include "testing/ReportCapture.h"
#include "win32/Message.h"
#include "win32/MessageBox.h"
#include "win32/Screen.h"
#include "win32/Window.h"
#include "win32/WindowClass.h"
#include "win32/WindowTestHooks.h"

#include <gtest/gtest.h>

using namespace ts::core;

namespace {

using CoreWindowTest = CoreTest;

struct Placed {
    RECT outer;
    RECT client;
};

Placed PlacedWindow(const HWND window) {
    Placed placed{};
    EXPECT_TRUE(GetWindowRect(window, &placed.outer));
    EXPECT_TRUE(GetClientRect(window, &placed.client));
    return placed;
}

LRESULT OwnProcedure(const HWND window, const UINT message, const WPARAM wParam, const LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

TEST_F(CoreWindowTest, MainWindowOpensCentredAtTheClientSize) {
    ASSERT_TRUE(Init());
    const HWND window = MainWindow();
    ASSERT_NE(window, nullptr);
    bool pump = false;
    GetBoolParam(PR_MESSAGE_PUMP, &pump);
    EXPECT_TRUE(pump);
    EXPECT_TRUE(IsWindowVisible(window));

    const Placed placed = PlacedWindow(window);
    EXPECT_EQ(placed.client.right, 640);
    EXPECT_EQ(placed.client.bottom, 480);
    EXPECT_EQ(placed.outer.left, (GetSystemMetrics(SM_CXSCREEN) - 640) / 2);
    EXPECT_EQ(placed.outer.top, (GetSystemMetrics(SM_CYSCREEN) - 480) / 2);
    EXPECT_EQ(Update(), 0u) << "a fresh window is exposed and nothing happened";
}

TEST_F(CoreWindowTest, FrameIsAddedToTheWindowSize) {
    win32::SetWindowFrame(8, 31, 8, 8);
    ASSERT_TRUE(Init());
    const Placed placed = PlacedWindow(MainWindow());
    EXPECT_EQ(placed.client.right, 640);
    EXPECT_EQ(placed.client.bottom, 480);
    EXPECT_EQ(placed.outer.right - placed.outer.left, 656);
    EXPECT_EQ(placed.outer.bottom - placed.outer.top, 519);
    EXPECT_EQ(placed.outer.left, (GetSystemMetrics(SM_CXSCREEN) - 656) / 2);
    EXPECT_EQ(placed.outer.top, (GetSystemMetrics(SM_CYSCREEN) - 519) / 2);
}

TEST_F(CoreWindowTest, PositionParameterPlacesTheWindow) {
    SetUInt32Param(PR_WINDOW_POSITION, 0x00640032);
    ASSERT_TRUE(Init());
    const Placed placed = PlacedWindow(MainWindow());
    EXPECT_EQ(placed.outer.left, 50);
    EXPECT_EQ(placed.outer.top, 100);
}

TEST_F(CoreWindowTest, WindowLargerThanTheScreenStaysAtItsTopLeft) {
    SetUInt32Param(PR_WINDOW_WIDTH, static_cast<std::uint32_t>(GetSystemMetrics(SM_CXSCREEN) + 200));
    SetUInt32Param(PR_WINDOW_HEIGHT, static_cast<std::uint32_t>(GetSystemMetrics(SM_CYSCREEN) + 100));
    SetUInt32Param(PR_WINDOW_POSITION, 0x00640032);
    ASSERT_TRUE(Init());
    const Placed placed = PlacedWindow(MainWindow());
    EXPECT_EQ(placed.outer.left, 0);
    EXPECT_EQ(placed.outer.top, 0);
}

TEST(WindowPlacementTest, OuterSizeAddsTheFrameOnce) {
    const WindowExtent framed = OuterSizeForClient({640, 480}, {624, 441});
    EXPECT_EQ(framed.width, 656);
    EXPECT_EQ(framed.height, 519);
    const WindowExtent frameless = OuterSizeForClient({640, 480}, {640, 480});
    EXPECT_EQ(frameless.width, 640);
    EXPECT_EQ(frameless.height, 480);
}

TEST(WindowPlacementTest, PositionsStayOnTheScreen) {
    struct Case {
        std::uint32_t packed;
        WindowExtent outer;
        LONG x;
        LONG y;
    };
    const WindowExtent screen = {1024, 768};
    const Case cases[] = {
        {0x00640032, {656, 519}, 50, 100},  {0x00000000, {656, 519}, 0, 0},  {0xFFFFFFFF, {656, 519}, 184, 124},
        {0x03000400, {656, 519}, 368, 249}, // (1024, 768): kept where the whole window shows
        {0x00640032, {1200, 900}, 0, 0},    // larger than the screen: never a negative position
        {0xFFFFFFFF, {1200, 900}, 0, 0},    {0xFFFFFFFF, {1024, 768}, 0, 0}, {0x00640032, {1200, 519}, 0, 100},
    };
    for (const Case& c : cases) {
        const POINT at = WindowPosition(c.packed, screen, c.outer);
        EXPECT_EQ(at.x, c.x) << std::hex << c.packed << std::dec << " " << c.outer.width;
        EXPECT_EQ(at.y, c.y) << std::hex << c.packed << std::dec << " " << c.outer.height;
    }
}

TEST_F(CoreWindowTest, ProgramWindowIsUsedAsItIs) {
    WNDCLASSA ownClass{};
    ownClass.lpfnWndProc = OwnProcedure;
    ownClass.lpszClassName = "OWN";
    ASSERT_NE(RegisterClassA(&ownClass), 0);
    const HWND own =
        CreateWindowExA(0, "OWN", "", WS_OVERLAPPEDWINDOW, 10, 20, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(own, nullptr);
    SetPointerParam(PR_MAIN_WINDOW, reinterpret_cast<std::uintptr_t>(own));

    ASSERT_TRUE(Init());
    EXPECT_EQ(MainWindow(), own);
    bool pump = true;
    GetBoolParam(PR_MESSAGE_PUMP, &pump);
    EXPECT_FALSE(pump);
    const Placed placed = PlacedWindow(own);
    EXPECT_EQ(placed.outer.left, 10);
    EXPECT_EQ(placed.client.right, 200) << "not resized";
    EXPECT_FALSE(IsWindowVisible(own)) << "not shown";
    WNDCLASSA engineClass{};
    engineClass.lpfnWndProc = OwnProcedure;
    engineClass.lpszClassName = "TARSEL";
    EXPECT_NE(RegisterClassA(&engineClass), 0) << "the engine registered no class";

    ASSERT_TRUE(win32::InjectWindowEvent(own, win32::WindowEvent::Close));
    EXPECT_EQ(Update(), 0u);
    EXPECT_FALSE(IsCloseRequested());
    MSG message{};
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) << "no message was pumped";
    EXPECT_EQ(message.message, WM_CLOSE);
}

TEST_F(CoreWindowTest, MissingInstanceIsAssertedAndTheWindowStillMade) {
    PreInit(nullptr, "", __builtin_frame_address(0));
    tstest::ReportCapture capture;
    ASSERT_TRUE(Init());
    ASSERT_EQ(capture.Errors().size(), 1u);
    EXPECT_EQ(capture.Errors()[0], "Assert has failed on hInstance");
    EXPECT_NE(MainWindow(), nullptr);
}

TEST_F(CoreWindowTest, WindowThatCannotBeMadeStopsTheStart) {
    // The program's own windows fill the window layer, which then has room for no other.
    WNDCLASSA ownClass{};
    ownClass.lpfnWndProc = OwnProcedure;
    ownClass.lpszClassName = "OWN";
    ASSERT_NE(RegisterClassA(&ownClass), 0);
    for (int made = 0; made < 64 && CreateWindowExA(0, "OWN", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
         ++made) {
    }
    StepRecorder recorder;
    tstest::ReportCapture capture;
    capture.AnswerQuestionsWith(IDIGNORE);
    EXPECT_FALSE(Init());
    ASSERT_EQ(capture.Errors().size(), 1u);
    EXPECT_EQ(capture.Errors()[0], "ts::core::Init: Error: Failed to create the main window !");
    EXPECT_EQ(MainWindow(), nullptr);
    EXPECT_TRUE(recorder.Steps(component::PHASE_INIT).empty()) << "nothing is started";
    EXPECT_EQ(RunExitCode(), EXIT_CODE_FAULT);

    EXPECT_FALSE(Init());
    EXPECT_EQ(capture.Errors().size(), 1u) << "an ignored site stays silent";
}

TEST_F(CoreWindowTest, ScreenSaverIsRefusedUnlessAllowed) {
    ASSERT_TRUE(Init());
    const HWND window = MainWindow();
    EXPECT_EQ(WindowProc(window, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 1);
    EXPECT_EQ(WindowProc(window, WM_SYSCOMMAND, SC_SCREENSAVE | 0x2, 0), 1) << "the low bits are the system's";
    SetBoolParam(PR_ALLOW_SCREEN_SAVER, true);
    EXPECT_EQ(WindowProc(window, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
}

TEST_F(CoreWindowTest, FullScreenWindowIsMinimisedWhileInactive) {
    ASSERT_TRUE(Init());
    const HWND window = MainWindow();
    WindowProc(window, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_FALSE(IsIconic(window)) << "a window on the desktop stays";
    SetBoolParam(PR_FULL_SCREEN, true);
    WindowProc(window, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_TRUE(IsIconic(window));
    WindowProc(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 1), 0);
    EXPECT_FALSE(IsIconic(window));
    EXPECT_TRUE(IsWindowVisible(window));
}

TEST_F(CoreWindowTest, CloseKeepsTheWindow) {
    ASSERT_TRUE(Init());
    EXPECT_EQ(WindowProc(MainWindow(), WM_CLOSE, 0, 0), 0);
    EXPECT_TRUE(IsCloseRequested());
    EXPECT_TRUE(IsWindow(MainWindow()));
}
