/*
 * Brings up an offscreen window and the display manager for a test, plays frames through them one
 * at a time and reads the pixels back into memory. SetUp has to succeed before Frame, since Frame
 * draws the clear object made there and uses the lights last stored by SetLights. Frame ends by
 * waiting for the flushed frame, so Pixel and Second can read the result straight after it.
 * Display objects go back through Release before TearDown shuts the manager.
 */
#include "GeomShaderFixture.h"

#include "core/TsCore_Color.h"
#include "core/TsCore_MathMatrix.h"
#include "core/TsCore_Param.h"
#include "d3d9/TestHooks.h"
#include "kernel/TsHrdwRaster.h"
#include "managers/TsDpyManager.h"
#include "objects/TsDpyObject.h"
#include "resources/TsBitmap.h"
#include "resources/TsMesh.h"
#include "rscpack/BitmapSource.h"
#include "src/Kernel/PC/TsHrdw_Raster.h"
#include "win32/Message.h"
#include "win32/RegistryTestHooks.h"
#include "win32/Window.h"
#include "win32/WindowClass.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The frame-clear stand-in.
class ClearObject final : public TsDpyObjectOf<TsDpyObject> {
public:
    explicit ClearObject(const std::uint32_t inColor) : color(inColor) {}
    bool Draw() override {
        Hrdw::ClearRaster(Hrdw::CLEAR_COLOR | Hrdw::CLEAR_DEPTH, color, 1.0f);
        return true;
    }

private:
    std::uint32_t color;
};

} // namespace

void GeomShaderFixture::SetUp() {
    // SDL reads this when its video starts, so it comes before the window. The final 0 keeps a
    // value already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ImageRscTest::SetUp();
    ts::core::SetUInt32Param(ts::core::PR_RUNNING_MODE, 3);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "GEOM";
    RegisterClassA(&windowClass);
    const HWND window =
        CreateWindowExA(0, "GEOM", "geom", WS_OVERLAPPEDWINDOW, 0, 0, kSize, kSize, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ts::core::SetPointerParam(ts::core::PR_MAIN_WINDOW, reinterpret_cast<std::uintptr_t>(window));
    ASSERT_TRUE(DpyManager::Init(0));
    mClear = ts::NewDpyObject<ClearObject>(kClear);
}

void GeomShaderFixture::TearDown() {
    // Release needs the display manager running to sync and flush, so the clear object goes before
    // Shut.
    Release(mClear);
    DpyManager::Shut();
    // Hooks and registry are cleared so that nothing set by one test reaches the next.
    d3d9::ResetTestHooks();
    win32::ClearRegistry();
    ImageRscTest::TearDown();
}

rscpack::Resource GeomShaderFixture::BitmapResource(const std::string& name, const std::uint32_t color) {
    rscpack::BitmapSource picture;
    picture.width = 2;
    picture.height = 2;
    // Four equal texels give the same colour at any coordinate, with or without filtering.
    picture.pixels.assign(4, color);
    std::vector<std::uint8_t> image;
    std::string error;
    // EXPECT rather than ASSERT, because ASSERT macros cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(rscpack::WriteBitmapImage(picture, &image, &error)) << error;
    return Typed(name, TsBitmap::kClassUID, std::move(image));
}

void GeomShaderFixture::SetLights(const ts::math::Vec4& inAmbient, const ts::math::Vec4& inLight1,
                                  const ts::math::Vec3& inVector) {
    // The values are copied and stay in force for later frames of the same test.
    mAmbient = inAmbient;
    mLight1 = inLight1;
    mVector = inVector;
}

void GeomShaderFixture::Frame(const std::function<void()>& inQueue) {
    ASSERT_TRUE(DpyManager::BeginFrame());
    // The clear is queued in session 0. Session 1 is chosen before inQueue runs, so a test that
    // wants session 0 must select it itself and switch back.
    ASSERT_TRUE(DpyManager::SetSession(0));
    ASSERT_TRUE(DpyManager::Draw(mClear));
    ts::math::Matrix identity;
    ts::math::MatrixIdentity(&identity);
    const float depthRange[2] = {1.0f, 100.0f};
    const float viewport[4] = {0.0f, 0.0f, float(kSize), float(kSize)};
    ASSERT_TRUE(DpyManager::SetView(&identity, &identity, depthRange, viewport));
    ASSERT_TRUE(DpyManager::SetWorldTR(&identity));
    // Light 2 is black, which leaves the ambient light and light 1 to decide the colours.
    const ts::math::Vec4 none(0.0f, 0.0f, 0.0f, 1.0f);
    const ts::math::Vec3 away(0.0f, 0.0f, 1.0f);
    ASSERT_TRUE(DpyManager::SetLight(0, &mAmbient, nullptr));
    ASSERT_TRUE(DpyManager::SetLight(1, &mLight1, &mVector));
    ASSERT_TRUE(DpyManager::SetLight(2, &none, &away));
    ASSERT_TRUE(DpyManager::SetSession(1));
    inQueue();
    ASSERT_TRUE(DpyManager::EndFrame());
    ASSERT_TRUE(DpyManager::FlushFrame(false, false));
    DpyManager::SyncFrame();
}

std::uint32_t GeomShaderFixture::Pixel(const int x, const int y) {
    std::vector<std::uint8_t> pixels(std::size_t(kSize) * kSize * 4);
    EXPECT_TRUE(DpyManager::ReadFrame(pixels.data()));
    std::uint32_t pixel = 0;
    // Rows are tightly packed: pixel (8, 8) starts at byte (8 * 32 + 8) * 4 = 1056.
    std::memcpy(&pixel, pixels.data() + (std::size_t(y) * kSize + std::size_t(x)) * 4, 4);
    return pixel;
}

std::uint32_t GeomShaderFixture::Second(const int x, const int y) {
    IDirect3DSurface9* const surface = Hrdw::GetRaster(DpyManager::hwraster[DPYR_IN_FRAME])->depthSurf;
    D3DLOCKED_RECT locked = {};
    EXPECT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    std::uint32_t pixel = 0;
    // Rows are stepped by the locked pitch, which may be larger than the width times 4.
    std::memcpy(&pixel, static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
    surface->UnlockRect();
    return pixel;
}

TsSurface* GeomShaderFixture::Quad(const std::uint8_t inFormat, const float x0, const float y0, const float x1,
                                   const float y1, const std::uint32_t inColor) {
    TsSurface* const surface = TsSurface::Create(4, std::uint8_t(SURF_POSITION | inFormat));
    EXPECT_NE(surface, nullptr);
    EXPECT_TRUE(surface->Begin(0));
    // Clockwise on screen: top left, top right, bottom left, bottom right.
    const float corners[4][3] = {{x0, y0, 0.5f}, {x1, y0, 0.5f}, {x0, y1, 0.5f}, {x1, y1, 0.5f}};
    const float uvs[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    for (int i = 0; i < 4; ++i) {
        surface->TexCoord(uvs[i]);
        surface->Color(inColor, ts::color::FORMAT_ARGB);
        // The flag is true for the first corner alone, so the four vertices stay one strip.
        surface->Vertex(corners[i], i == 0);
    }
    surface->End();
    return surface;
}

void GeomShaderFixture::Release(TsDpyObject* const inObject) {
    // Waiting first means that no flushed frame is still drawing the object when its reference is
    // dropped.
    DpyManager::SyncFrame();
    inObject->Release();
    DpyManager::FlushGarbager();
}

::testing::AssertionResult ColorNear(const std::uint32_t actual, const std::uint32_t expected, const int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int((actual >> shift) & 0xFF);
        const int e = int((expected >> shift) & 0xFF);
        // Alpha is compared too. With tolerance 2, 0x40 against 0x42 passes and 0x40 against 0x43
        // fails.
        if (a - e > tolerance || e - a > tolerance) {
            char text[64];
            std::snprintf(text, sizeof(text), "0x%08X, expected 0x%08X", actual, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}
