#include "WindowFixture.h"

#include "testing/ScopedEnvironment.h"
#include "win32/Cursor.h"
#include "win32/Screen.h"
#include "win32/SdlWindow.h"
#include "win32/WindowClass.h"
#include "win32/WindowTestHooks.h"
#include "win32/ZOrder.h"

#include <SDL.h>

#include <gtest/gtest.h>

namespace {

using WindowTest = WindowFixture;

LRESULT Ignore(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

void ExpectRect(const RECT& rect, const LONG left, const LONG top, const LONG right, const LONG bottom) {
    EXPECT_EQ(rect.left, left);
    EXPECT_EQ(rect.top, top);
    EXPECT_EQ(rect.right, right);
    EXPECT_EQ(rect.bottom, bottom);
}

} // namespace

TEST(WindowClassTest, NamesAreRegisteredOnce) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = Ignore;
    windowClass.lpszClassName = "ONCE";
    EXPECT_NE(RegisterClassA(&windowClass), 0);
    EXPECT_EQ(RegisterClassA(&windowClass), 0) << "already registered";
    windowClass.lpszClassName = "";
    EXPECT_EQ(RegisterClassA(&windowClass), 0);
    windowClass.lpszClassName = "NOPROC";
    windowClass.lpfnWndProc = nullptr;
    EXPECT_EQ(RegisterClassA(&windowClass), 0);
    EXPECT_EQ(RegisterClassA(nullptr), 0);
}

TEST_F(WindowTest, UnknownClassMakesNoWindow) {
    EXPECT_EQ(CreateWindowExA(0, "MISSING", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(WindowTest, WindowStaysHiddenUntilShown) {
    const HWND window = MakeWindow();
    SDL_Window* const sdl = win32::GetSdlWindow(window);
    ASSERT_NE(sdl, nullptr);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_NE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_HIDDEN, 0u);
    EXPECT_NE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_RESIZABLE, 0u) << "an overlapped window has a sizing frame";

    EXPECT_FALSE(ShowWindow(window, SW_SHOWNORMAL)) << "answers whether it was visible";
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_NE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN, 0u);
    EXPECT_TRUE(ShowWindow(window, SW_SHOWNORMAL));

    const HWND visible = MakeWindow(0, 0, 50, 50, WS_VISIBLE);
    EXPECT_TRUE(IsWindowVisible(visible));
}

TEST_F(WindowTest, CloseBoxLeavesTheQuitToTheProgram) {
    MakeWindow();
    EXPECT_FALSE(SDL_GetHintBoolean(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, SDL_TRUE))
        << "closing the last window must not add a quit request of SDL's own";
}

TEST_F(WindowTest, MoveSetsTheOuterRectangle) {
    const HWND window = MakeWindow(0, 0, 16, 16);
    ASSERT_TRUE(MoveWindow(window, 30, 40, 300, 200, TRUE));
    RECT rect;
    ASSERT_TRUE(GetWindowRect(window, &rect));
    ExpectRect(rect, 30, 40, 330, 240);
    ASSERT_TRUE(GetClientRect(window, &rect));
    ExpectRect(rect, 0, 0, 300, 200);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(win32::GetSdlWindow(window), &width, &height);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 200);
}

// A GL context's first viewport is the size of the surface it is first made current on.
TEST_F(WindowTest, AResizedWindowDrawsAtItsNewSize) {
    const HWND window = MakeWindow(0, 0, 16, 16);
    ASSERT_TRUE(MoveWindow(window, 10, 20, 96, 64, TRUE));
    SDL_Window* const sdl = win32::GetSdlWindow(window);
    const SDL_GLContext context = SDL_GL_CreateContext(sdl);
    ASSERT_NE(context, nullptr) << SDL_GetError();
    win32::PinLoadedLibraries();
    using GetIntegerv = void (*)(unsigned, int*);
    const auto getIntegerv = reinterpret_cast<GetIntegerv>(SDL_GL_GetProcAddress("glGetIntegerv"));
    ASSERT_NE(getIntegerv, nullptr);
    int viewport[4] = {};
    getIntegerv(0x0BA2 /* GL_VIEWPORT */, viewport);
    EXPECT_EQ(viewport[2], 96);
    EXPECT_EQ(viewport[3], 64);

    ASSERT_TRUE(MoveWindow(window, 10, 20, 48, 32, TRUE));
    EXPECT_EQ(SDL_GL_GetCurrentContext(), context);
    EXPECT_EQ(SDL_GL_GetCurrentWindow(), win32::GetSdlWindow(window)) << "the context stays current on the window";
    RECT rect;
    ASSERT_TRUE(GetWindowRect(window, &rect));
    ExpectRect(rect, 10, 20, 58, 52);
    SDL_GL_MakeCurrent(nullptr, nullptr);
    SDL_GL_DeleteContext(context);
}

TEST_F(WindowTest, FrameSurroundsTheClientArea) {
    win32::SetWindowFrame(8, 31, 8, 8);
    const HWND window = MakeWindow(30, 40, 656, 519);
    RECT rect;
    ASSERT_TRUE(GetClientRect(window, &rect));
    ExpectRect(rect, 0, 0, 640, 480);
    ASSERT_TRUE(GetWindowRect(window, &rect));
    ExpectRect(rect, 30, 40, 686, 559);
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(win32::GetSdlWindow(window), &x, &y);
    EXPECT_EQ(x, 38);
    EXPECT_EQ(y, 71);

    POINT point = {38 + 5, 71 + 6};
    ASSERT_TRUE(ScreenToClient(window, &point));
    EXPECT_EQ(point.x, 5);
    EXPECT_EQ(point.y, 6);

    ASSERT_TRUE(MoveWindow(window, 0, 0, 10, 10, FALSE));
    ASSERT_TRUE(GetClientRect(window, &rect));
    ExpectRect(rect, 0, 0, 1, 1); // a frame larger than the window leaves the smallest client area
}

TEST_F(WindowTest, MinimiseAndRestore) {
    const HWND window = MakeWindow();
    ShowWindow(window, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(window));
    EXPECT_TRUE(IsWindowVisible(window)) << "a minimised window is still visible";
    ShowWindow(window, SW_SHOWNORMAL);
    EXPECT_FALSE(IsIconic(window));

    const HWND hidden = MakeWindow();
    EXPECT_FALSE(ShowWindow(hidden, SW_MINIMIZE));
    EXPECT_TRUE(IsIconic(hidden));
    EXPECT_TRUE(IsWindowVisible(hidden)) << "minimising shows a hidden window";
}

TEST_F(WindowTest, HandlesThatAreNoWindows) {
    int notAWindow = 0;
    const HWND bogus = reinterpret_cast<HWND>(&notAWindow);
    RECT rect;
    POINT point = {1, 2};
    for (const HWND handle : {HWND{nullptr}, bogus}) {
        EXPECT_FALSE(IsWindow(handle));
        EXPECT_FALSE(IsWindowVisible(handle));
        EXPECT_FALSE(IsIconic(handle));
        EXPECT_FALSE(GetClientRect(handle, &rect));
        EXPECT_FALSE(GetWindowRect(handle, &rect));
        EXPECT_FALSE(MoveWindow(handle, 0, 0, 10, 10, FALSE));
        EXPECT_FALSE(ShowWindow(handle, SW_SHOWNORMAL));
        EXPECT_FALSE(ScreenToClient(handle, &point));
        EXPECT_EQ(win32::GetSdlWindow(handle), nullptr);
    }
    EXPECT_EQ(notAWindow, 0);
}

TEST_F(WindowTest, TableHoldsFourWindows) {
    for (int i = 0; i < 4; ++i) {
        MakeWindow();
    }
    EXPECT_EQ(CreateWindowExA(0, "TEST", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
}

// Tests share a process: the reset between them must give back every slot and leave GL windows
// possible, however many times it runs. It forgets the classes too.
TEST_F(WindowTest, ResetFreesTheTableAndTheQueueEachTime) {
    for (int round = 0; round < 3; ++round) {
        if (round > 0) {
            EXPECT_EQ(CreateWindowExA(0, "TEST", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
            RegisterTestClass();
        }
        HWND windows[4];
        for (HWND& window : windows) {
            window = MakeWindow(100, 100, 320, 240, WS_VISIBLE);
            ASSERT_NE(window, nullptr) << "round " << round;
            EXPECT_NE(SDL_GetWindowFlags(win32::GetSdlWindow(window)) & SDL_WINDOW_OPENGL, 0u);
        }
        ASSERT_TRUE(win32::InjectWindowEvent(windows[0], win32::WindowEvent::Close));
        PostQuitMessage(2);

        win32::ResetWindows();
        for (const HWND window : windows) {
            EXPECT_FALSE(IsWindow(window));
        }
        EXPECT_EQ(GetTopWindow(nullptr), nullptr);
        MSG message;
        EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) << "nothing is left for a next test";
    }
}

TEST_F(WindowTest, ScreenSizeIsTheDesktopMode) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    SDL_DisplayMode mode{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
    EXPECT_EQ(width, mode.w);
    EXPECT_EQ(height, mode.h);
    EXPECT_GT(width, 0);
    EXPECT_EQ(GetSystemMetrics(2), 0);
}

TEST(WindowVideoTest, VideoThatCannotStartMakesNoWindow) {
    win32::StopVideo();
    const tstest::ScopedEnvironment noVideo("SDL_VIDEODRIVER", "no-such-driver");
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = Ignore;
    windowClass.lpszClassName = "NOVIDEO";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    EXPECT_EQ(CreateWindowExA(0, "NOVIDEO", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 0);
}
