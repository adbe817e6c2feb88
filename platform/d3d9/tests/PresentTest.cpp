// Frames shown in a window through a swap chain of its own, as the display layer shows them.

#include "DeviceFixture.h"

#include "win32/Message.h"
#include "win32/Window.h"
#include "win32/WindowClass.h"

#include <cstring>

namespace {

class PresentTest : public DeviceFixture {
protected:
    void SetUp() override {
        DeviceFixture::SetUp();
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "PRESENT";
        RegisterClassA(&windowClass);
    }
    void TearDown() override {
        if (mBack != nullptr) {
            mBack->Release();
        }
        if (mSwapChain != nullptr) {
            mSwapChain->Release();
        }
        DeviceFixture::TearDown();
    }
    void MakeSwapChain(const UINT size) {
        mWindow = CreateWindowExA(0, "PRESENT", "present", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, int(size), int(size),
                                  nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(mWindow, nullptr);
        D3DPRESENT_PARAMETERS parameters = {};
        parameters.BackBufferWidth = size;
        parameters.BackBufferHeight = size;
        parameters.BackBufferCount = 1;
        parameters.SwapEffect = D3DSWAPEFFECT_COPY;
        parameters.hDeviceWindow = mWindow;
        parameters.Windowed = TRUE;
        parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        ASSERT_EQ(mDevice->CreateAdditionalSwapChain(&parameters, &mSwapChain), D3D_OK);
        ASSERT_EQ(mSwapChain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &mBack), D3D_OK);
    }
    std::uint32_t BackPixel(const UINT x, const UINT y) {
        D3DLOCKED_RECT locked = {};
        std::uint32_t pixel = 0;
        EXPECT_EQ(mBack->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        std::memcpy(&pixel, static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
        EXPECT_EQ(mBack->UnlockRect(), D3D_OK);
        return pixel & 0xFFFFFF;
    }

    HWND mWindow = nullptr;
    IDirect3DSwapChain9* mSwapChain = nullptr;
    IDirect3DSurface9* mBack = nullptr;
};

} // namespace

// Each frame is copied to the back buffer and the target is then cleared for the next, so the two
// trade storage: the back buffer holds what was drawn into the target a frame ago, perhaps still
// being drawn by the driver when the present samples it and the read follows. Large frames give the
// driver's threads time to lag.
TEST_F(PresentTest, TheBackBufferReadsTheFrameCopiedIntoItAfterItsPresent) {
    constexpr UINT kSize = 512;
    MakeSwapChain(kSize);
    MakeTarget(kSize, kSize);
    const auto colour = [](const std::uint32_t frame) { return 0xFF000000 | (frame * 0x102030 + 0x010101); };
    for (std::uint32_t frame = 0; frame < 12; ++frame) {
        SCOPED_TRACE(frame);
        if (frame > 0) {
            ASSERT_EQ(mDevice->StretchRect(mTarget, nullptr, mBack, nullptr, D3DTEXF_POINT), D3D_OK);
        }
        ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, colour(frame), 1.0f, 0), D3D_OK);
        ASSERT_EQ(mSwapChain->Present(nullptr, nullptr, nullptr, nullptr, 0), D3D_OK);
        if (frame > 0) {
            EXPECT_EQ(BackPixel(kSize - 1, kSize - 1), colour(frame - 1) & 0xFFFFFF);
        }
    }
}
