#include "WindowFixture.h"

#include "win32/WindowTestHooks.h"
#include "win32/ZOrder.h"

#include <SDL.h>

#include <gtest/gtest.h>

namespace {

class MessageQueueTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        mWindow = MakeWindow(100, 100, 320, 240);
        ShowWindow(mWindow, SW_SHOWNORMAL);
        Drain();
        sSeen.clear();
    }

    HWND mWindow = nullptr;
};

std::vector<SeenMessage> Seen(const std::vector<MSG>& messages) {
    std::vector<SeenMessage> seen;
    for (const MSG& message : messages) {
        seen.push_back({message.hwnd, message.message, message.wParam, message.lParam});
    }
    return seen;
}

} // namespace

TEST_F(MessageQueueTest, SystemEventsBecomeWindowMessages) {
    using win32::WindowEvent;
    const HWND w = mWindow;
    const LPARAM size = MAKELPARAM(320, 240);
    struct Case {
        WindowEvent event;
        int data1;
        int data2;
        std::vector<SeenMessage> expected;
    };
    const Case cases[] = {
        {WindowEvent::Close, 0, 0, {{w, WM_CLOSE, 0, 0}}},
        {WindowEvent::FocusGained,
         0,
         0,
         {{w, WM_ACTIVATE, WA_ACTIVE, 0}, {w, WM_SETFOCUS, 0, 0}, {w, WM_SYSCOMMAND, SC_SCREENSAVE, 0}}},
        {WindowEvent::FocusLost, 0, 0, {{w, WM_ACTIVATE, WA_INACTIVE, 0}, {w, WM_KILLFOCUS, 0, 0}}},
        {WindowEvent::Minimised, 0, 0, {{w, WM_SIZE, SIZE_MINIMIZED, 0}}},
        {WindowEvent::Restored, 0, 0, {{w, WM_SIZE, SIZE_RESTORED, size}}},
        {WindowEvent::Maximised, 0, 0, {{w, WM_SIZE, SIZE_MAXIMIZED, size}}},
        {WindowEvent::Moved, 10, -20, {{w, WM_MOVE, 0, MAKELPARAM(10, static_cast<WORD>(-20))}}},
        {WindowEvent::Resized, 300, 200, {{w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200)}}},
        {WindowEvent::Shown, 0, 0, {}},
        {WindowEvent::Hidden, 0, 0, {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(win32::InjectWindowEvent(w, c.event, c.data1, c.data2));
        EXPECT_EQ(Seen(Drain()), c.expected) << "event " << static_cast<int>(c.event);
    }
}

TEST_F(MessageQueueTest, WindowStateFollowsTheEvents) {
    using win32::WindowEvent;
    win32::InjectWindowEvent(mWindow, WindowEvent::Minimised);
    Drain();
    EXPECT_TRUE(IsIconic(mWindow));
    win32::InjectWindowEvent(mWindow, WindowEvent::FocusGained);
    Drain();
    EXPECT_EQ(GetForegroundWindow(), mWindow);
    win32::InjectWindowEvent(mWindow, WindowEvent::FocusGained);
    EXPECT_EQ(Drain()[0].wParam, MAKEWPARAM(WA_ACTIVE, 1)) << "activation tells that the window is minimised";
    win32::InjectWindowEvent(mWindow, WindowEvent::Restored);
    win32::InjectWindowEvent(mWindow, WindowEvent::FocusLost);
    Drain();
    EXPECT_FALSE(IsIconic(mWindow));
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    win32::InjectWindowEvent(mWindow, WindowEvent::Hidden);
    Drain();
    EXPECT_FALSE(IsWindowVisible(mWindow));
    win32::InjectWindowEvent(mWindow, WindowEvent::Shown);
    Drain();
    EXPECT_TRUE(IsWindowVisible(mWindow));
}

TEST_F(MessageQueueTest, QuitRequestReachesEveryWindow) {
    const HWND other = MakeWindow();
    ASSERT_TRUE(win32::InjectQuitRequest());
    const std::vector<SeenMessage> expected = {{mWindow, WM_QUIT, 0, 0}, {other, WM_QUIT, 0, 0}};
    EXPECT_EQ(Seen(Drain()), expected);
}

TEST_F(MessageQueueTest, PeekWithoutRemoveLeavesTheMessage) {
    win32::InjectWindowEvent(mWindow, win32::WindowEvent::Close);
    MSG message{};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
        EXPECT_EQ(message.message, WM_CLOSE);
    }
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_CLOSE);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessageA(nullptr, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, FiltersSelectTheWindowAndTheRange) {
    const HWND other = MakeWindow();
    Drain();
    win32::InjectWindowEvent(mWindow, win32::WindowEvent::Moved, 1, 2);
    win32::InjectWindowEvent(other, win32::WindowEvent::Close);
    MSG message{};
    ASSERT_TRUE(PeekMessageA(&message, other, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.hwnd, other);
    EXPECT_EQ(message.message, WM_CLOSE);
    win32::InjectWindowEvent(other, win32::WindowEvent::Close);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    EXPECT_EQ(message.message, WM_CLOSE);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_MOVE) << "what the filters skipped keeps its place";
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, PostedQuitComesLastAndOnce) {
    PostQuitMessage(7);
    win32::InjectWindowEvent(mWindow, win32::WindowEvent::Close);
    MSG message{};
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_CLOSE);
    EXPECT_FALSE(PeekMessageA(&message, mWindow, 0, 0, PM_NOREMOVE)) << "the quit belongs to no window";
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.hwnd, nullptr);
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 7u);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, DispatchCallsTheClassProcedure) {
    sScreenSaveAnswer = 5;
    const MSG message = {mWindow, WM_SYSCOMMAND, SC_SCREENSAVE, 9};
    EXPECT_EQ(DispatchMessageA(&message), 5);
    const std::vector<SeenMessage> expected = {{mWindow, WM_SYSCOMMAND, SC_SCREENSAVE, 9}};
    EXPECT_EQ(sSeen, expected);

    int notAWindow = 0;
    const MSG strays[] = {{nullptr, WM_QUIT, 0, 0}, {reinterpret_cast<HWND>(&notAWindow), WM_CLOSE, 0, 0}};
    for (const MSG& stray : strays) {
        EXPECT_EQ(DispatchMessageA(&stray), 0);
    }
    EXPECT_EQ(DispatchMessageA(nullptr), 0);
    EXPECT_EQ(sSeen.size(), 1u);
}

TEST_F(MessageQueueTest, ActiveWindowDecidesOnTheScreenSaver) {
    EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "allowed until a window objects";
    sScreenSaveAnswer = 1;
    win32::InjectWindowEvent(mWindow, win32::WindowEvent::FocusGained);
    DrainAndDispatch();
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    win32::InjectWindowEvent(mWindow, win32::WindowEvent::FocusLost);
    DrainAndDispatch();
    EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "an inactive window is not asked";
    sScreenSaveAnswer = 0;
    win32::InjectWindowEvent(mWindow, win32::WindowEvent::FocusGained);
    DrainAndDispatch();
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST_F(MessageQueueTest, FloodOfEventsLosesNothing) {
    constexpr int kEvents = 500;
    for (int i = 0; i < kEvents; ++i) {
        ASSERT_TRUE(win32::InjectWindowEvent(mWindow, win32::WindowEvent::Close));
    }
    int closes = 0;
    for (const MSG& message : Drain()) {
        closes += message.message == WM_CLOSE ? 1 : 0;
    }
    EXPECT_EQ(closes, kEvents);
}

TEST(MessageQueueWithoutVideoTest, PeekStartsNothing) {
    win32::StopVideo();
    MSG message{};
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    PostQuitMessage(0);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_QUIT);
}
