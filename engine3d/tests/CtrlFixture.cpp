#include "CtrlFixture.h"

#include "core/TsCore_Param.h"
#include "win32/Message.h"
#include "win32/Window.h"
#include "win32/WindowClass.h"
#include "win32/WindowTestHooks.h"

#include <cstdlib>

HWND CtrlTest::sWindow = nullptr;

namespace {

char gInstance;
POINT gPointer = {-1000, -1000};

LRESULT Procedure(const HWND window, const UINT message, const WPARAM wParam, const LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

POINT Pointer(void*) {
    return gPointer;
}

} // namespace

void CtrlTest::SetUp() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_TRUE(mCore.Started());
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.lpszClassName = "CTRL";
    RegisterClassA(&windowClass);
    sWindow = CreateWindowExA(0, "CTRL", "ctrl", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 320, 240, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(sWindow, nullptr);
    ts::core::SetPointerParam(ts::core::PR_MAIN_WINDOW, reinterpret_cast<std::uintptr_t>(sWindow));
    ts::core::SetPointerParam(ts::core::PR_INSTANCE, reinterpret_cast<std::uintptr_t>(&gInstance));
    win32::SetCursorSource(Pointer, nullptr);
    ASSERT_TRUE(tscore_Ctrl_Init());
}

void CtrlTest::TearDown() {
    tscore_Ctrl_Shut();
    win32::SetCursorSource(nullptr, nullptr);
}

int CtrlTest::Plug(const WORD vendor, const WORD product) {
    const int pad = dinput8::AttachVirtualPad({vendor, product, 6, 16, 1, "pad"});
    EXPECT_GE(pad, 0);
    EXPECT_TRUE(dinput8::SetVirtualPadHat(pad, 0, 0xFFFFFFFF));
    return pad;
}

void CtrlTest::PointAt(const int x, const int y) {
    gPointer = {x, y};
}

void CtrlTest::Focus(const bool gained) {
    ASSERT_TRUE(
        win32::InjectWindowEvent(sWindow, gained ? win32::WindowEvent::FocusGained : win32::WindowEvent::FocusLost));
}
