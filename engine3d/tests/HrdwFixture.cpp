/*
 * Starts the hardware layer on an offscreen display for a test and undoes it afterwards. SetUp
 * hooks a recorder into the device, which appends the names of device calls to one list.
 * InitWindowed empties that list after the start, and TakeCalls hands it over and empties it
 * again, so a test sees the calls made since its last look.
 */
#include "HrdwFixture.h"

#include "core/TsCore_Mem.h"
#include "enginetesting/CoreModules.h"
#include "win32/Message.h"
#include "win32/RegistryTestHooks.h"
#include "win32/Window.h"
#include "win32/WindowClass.h"

#include <cstdlib>

void HrdwFixture::SetUp() {
    // The last argument, 0, keeps a video driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_TRUE(mCore.Started());
    ts::core::SetUInt32Param(ts::core::PR_RUNNING_MODE, 3);
    d3d9::SetCallRecorder(Record, &mCalls);
}

void HrdwFixture::TearDown() {
    Hrdw::Shut();
    d3d9::ResetTestHooks();
    win32::ClearRegistry();
}

void HrdwFixture::InitWindowed() {
    ASSERT_TRUE(Hrdw::Init(0, nullptr, false, 640, 480, false));
    mCalls.clear();
}

std::vector<std::string> HrdwFixture::TakeCalls() {
    std::vector<std::string> calls;
    calls.swap(mCalls);
    return calls;
}

std::vector<std::uint32_t> HrdwFixture::ReadPixels(const Hrdw::RasterId id) {
    std::vector<std::uint32_t> pixels(std::size_t(Hrdw::GetRasterWidth(id)) * std::size_t(Hrdw::GetRasterHeight(id)));
    EXPECT_TRUE(Hrdw::ReadRaster(pixels.data(), id));
    return pixels;
}

HWND HrdwFixture::MakeWindow(const int width, const int height) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "HRDW";
    RegisterClassA(&windowClass);
    const HWND window = CreateWindowExA(0, "HRDW", "hrdw", WS_OVERLAPPEDWINDOW, 0, 0, width, height, nullptr, nullptr,
                                        nullptr, nullptr);
    EXPECT_NE(window, nullptr);
    return window;
}

void HrdwFixture::Record(void* const context, const char* const call) {
    static_cast<std::vector<std::string>*>(context)->push_back(call);
}
