// The tool quad: its streams, its programs and the fallback of the low running modes, and the
// copy of a raster onto the screen's back buffer.

#include "HrdwFixture.h"

#include "kernel/TsHrdwShader.h"
#include "kernel/TsHrdwTools.h"
#include "src/Kernel/PC/TsHrdw_Device.h"
#include "src/Kernel/PC/TsHrdw_Raster.h"
#include "src/Kernel/PC/TsHrdw_Shader.h"

#include <algorithm>
#include <cstring>

namespace {

class HrdwToolsTest : public HrdwFixture {};

DWORD StageState(const D3DTEXTURESTAGESTATETYPE state) {
    DWORD value = 0;
    EXPECT_EQ(Hrdw::gDevice.device->GetTextureStageState(0, state, &value), D3D_OK);
    return value;
}

} // namespace

TEST_F(HrdwToolsTest, LowModesUseTheTextureStageForThePixelProgram) {
    InitWindowed();
    ts::core::SetUInt32Param(ts::core::PR_RUNNING_MODE, 1);
    Hrdw::tools::SetCopyShaders(true, true, true);
    // vsCopy and vsCopyTex are 2 and 3; the pixel requests gave the null pixel program.
    EXPECT_EQ(Hrdw::currentVertexShader, 3);
    EXPECT_EQ(Hrdw::currentPixelShader, -1);
    EXPECT_EQ(StageState(D3DTSS_COLOROP), D3DTOP_SELECTARG2);
    EXPECT_EQ(StageState(D3DTSS_ALPHAOP), D3DTOP_SELECTARG2);
    Hrdw::tools::SetCopyShaders(false, true, true);
    EXPECT_EQ(Hrdw::currentVertexShader, 2);
    EXPECT_EQ(StageState(D3DTSS_COLOROP), D3DTOP_DISABLE);
    EXPECT_EQ(StageState(D3DTSS_ALPHAOP), D3DTOP_DISABLE);
    EXPECT_EQ(std::count(mCalls.begin(), mCalls.end(), "CreatePixelShader"), 0);
}

TEST_F(HrdwToolsTest, ProgramsAreCreatedOnFirstUseEvenWhenNoneIsBound) {
    InitWindowed();
    const unsigned long calls = d3d9::GetShaderCallCount();
    Hrdw::tools::SetCopyShaders(true, false, false);
    EXPECT_EQ(d3d9::GetShaderCallCount(), calls);
    EXPECT_EQ(std::count(mCalls.begin(), mCalls.end(), "CreateVertexShader"), 2);
    EXPECT_EQ(std::count(mCalls.begin(), mCalls.end(), "CreatePixelShader"), 2);
    Hrdw::tools::SetCopyShaders(false, true, true);
    EXPECT_EQ(std::count(mCalls.begin(), mCalls.end(), "CreateVertexShader"), 2);
    EXPECT_EQ(Hrdw::currentVertexShader, 2);
    EXPECT_EQ(Hrdw::currentPixelShader, 3);
}

TEST_F(HrdwToolsTest, ASecondSetCopyStreamMakesNothing) {
    InitWindowed();
    Hrdw::tools::SetCopyStream(true);
    EXPECT_EQ(std::count(mCalls.begin(), mCalls.end(), "CreateVertexBuffer"), 2);
    EXPECT_EQ(std::count(mCalls.begin(), mCalls.end(), "CreateVertexDeclaration"), 2);
    TakeCalls();
    Hrdw::tools::SetCopyStream(false);
    Hrdw::tools::SetCopyStream(true);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"SetVertexDeclaration", "SetVertexDeclaration"}));
}

TEST_F(HrdwToolsTest, ShutReleasesTheProgramsAndBuffers) {
    InitWindowed();
    Hrdw::tools::SetCopyStream(true);
    Hrdw::tools::SetCopyShaders(true, true, true);
    TakeCalls();
    Hrdw::Shut();
    EXPECT_EQ(std::count(mCalls.begin(), mCalls.end(), "ReleaseShader"), 4);
}

// A raster of the screen's size is copied; a larger one is drawn shrunk, each screen pixel taking
// a texel of its block of scale x scale texels, which all hold its value.
TEST_F(HrdwToolsTest, CopyBackToFrontReproducesTheRasterBitForBit) {
    InitWindowed();
    constexpr int kW = 37;
    constexpr int kH = 23;
    const HWND window = MakeWindow(kW, kH);
    const Hrdw::TargetId target = Hrdw::CreateTarget(window, kW, kH);
    ASSERT_TRUE(Hrdw::SetTarget(target));
    const auto value = [](const int x, const int y) {
        return 0xFF000000u | std::uint32_t((y * kW + x) * 2654435761u >> 8);
    };
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const Hrdw::RasterId raster = Hrdw::CreateRaster(kW * scale, kH * scale, 32, 24, false);
        std::vector<std::uint32_t> source(std::size_t(kW * scale) * std::size_t(kH * scale));
        for (std::size_t i = 0; i < source.size(); ++i) {
            const int x = int(i % std::size_t(kW * scale)) / scale;
            const int y = int(i / std::size_t(kW * scale)) / scale;
            source[i] = value(x, y);
        }
        ASSERT_TRUE(Hrdw::WriteRaster(source.data(), raster));
        Hrdw::SetFrameRaster(raster);
        Hrdw::SetDefaultStates();
        ASSERT_TRUE(Hrdw::BeginScene());
        ASSERT_TRUE(Hrdw::CopyBackToFront());

        IDirect3DSurface9* const back = Hrdw_GetCurTargetBackBuffer();
        ASSERT_NE(back, nullptr);
        D3DLOCKED_RECT locked = {};
        ASSERT_EQ(back->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        int wrong = 0;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                std::uint32_t pixel = 0;
                std::memcpy(&pixel, static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
                const std::uint32_t expected = value(x, y);
                if ((pixel & 0xFFFFFF) != (expected & 0xFFFFFF) && wrong++ < 5) {
                    ADD_FAILURE() << x << "," << y << ": " << std::hex << pixel << " instead of " << expected;
                }
            }
        }
        back->UnlockRect();
        EXPECT_EQ(wrong, 0);
        Hrdw::EndScene();
        Hrdw::SetFrameRaster(-1);
        ASSERT_TRUE(Hrdw::ReleaseRaster(raster));
    }
}
