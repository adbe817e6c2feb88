#include "WindowFixture.h"

#include "win32/WindowClass.h"

#include <cstdlib>

std::vector<SeenMessage> WindowFixture::sSeen;
LRESULT WindowFixture::sScreenSaveAnswer = 0;

void WindowFixture::SetUp() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    RegisterTestClass();
}

void WindowFixture::RegisterTestClass() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.lpszClassName = "TEST";
    RegisterClassA(&windowClass);
}

HWND WindowFixture::MakeWindow(const int x, const int y, const int width, const int height, const DWORD style) {
    const HWND window = CreateWindowExA(0, "TEST", "test", WS_OVERLAPPEDWINDOW | style, x, y, width, height, nullptr,
                                        nullptr, nullptr, nullptr);
    EXPECT_NE(window, nullptr);
    return window;
}

std::vector<MSG> WindowFixture::Drain() {
    std::vector<MSG> messages;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        messages.push_back(message);
    }
    return messages;
}

std::vector<MSG> WindowFixture::DrainAndDispatch() {
    std::vector<MSG> messages = Drain();
    for (const MSG& message : messages) {
        DispatchMessageA(&message);
    }
    return messages;
}

LRESULT WindowFixture::Procedure(const HWND window, const UINT message, const WPARAM wParam, const LPARAM lParam) {
    sSeen.push_back({window, message, wParam, lParam});
    if (message == WM_SYSCOMMAND) {
        return sScreenSaveAnswer;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
