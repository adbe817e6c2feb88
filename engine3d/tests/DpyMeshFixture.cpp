/*
 * Opens a window, starts the display manager on it, and lets a test draw a frame and read its
 * pixels back. A test calls BeginTopView, draws its objects and then calls EndAndRead, which
 * closes, flushes and syncs the frame before copying it out. During the flush the manager calls
 * Draw on each queued object. FloorObject is one such object: it finds its world, view and target
 * through the manager's context tables and sets the device up itself. The frame size is shared by
 * the camera, the read-back and the pixel lookup.
 */
#include "DpyMeshFixture.h"

#include "core/TsCore_MathMatrix.h"
#include "core/TsCore_Param.h"
#include "d3d9/TestHooks.h"
#include "kernel/TsDpyContext.h"
#include "kernel/TsDpyRaster.h"
#include "kernel/TsHrdwRaster.h"
#include "kernel/TsHrdwShader.h"
#include "kernel/TsHrdwState.h"
#include "kernel/TsHrdwStream.h"
#include "managers/TsDpyManager.h"
#include "win32/Message.h"
#include "win32/RegistryTestHooks.h"
#include "win32/Window.h"
#include "win32/WindowClass.h"

#include <cstdlib>
#include <cstring>

namespace {

// With HLSL's default packing each uploaded matrix row becomes a column here, so this product
// equals the row vector times the C++ matrix.
const char kVsFloor[] = R"(float4x4 vpm : register(c0);
float4 main(float3 position : POSITION) : POSITION {
    return mul(vpm, float4(position, 1.0));
}
)";

const char kPsFloor[] = R"(float4 color : register(c0);
float4 main() : COLOR {
    return color;
}
)";

} // namespace

FloorObject::FloorObject(const float inHalf, const std::uint32_t inColor)
    : vb(Hrdw::CreateVertexBuffer(6 * 12, false)),
      vs(Hrdw::CreateShaderProgram(Hrdw::TS_VERTEXSHADER | Hrdw::TS_HLSL, kVsFloor, sizeof(kVsFloor) - 1,
                                   Hrdw::PROFILE_VS_2_0, "main", nullptr)),
      ps(Hrdw::CreateShaderProgram(Hrdw::TS_PIXELSHADER | Hrdw::TS_HLSL, kPsFloor, sizeof(kPsFloor) - 1,
                                   Hrdw::PROFILE_PS_2_0, "main", nullptr)),
      color{float(inColor >> 16 & 0xFF) / 255.0f, float(inColor >> 8 & 0xFF) / 255.0f, float(inColor & 0xFF) / 255.0f,
            1.0f} {
    const float h = inHalf;
    const float quad[18] = {-h, 0, -h, -h, 0, h, h, 0, h, -h, 0, -h, h, 0, h, h, 0, -h};
    void* const data = Hrdw::LockVertexBuffer(vb, 0, 0, 0);
    EXPECT_NE(data, nullptr);
    if (data != nullptr) {
        std::memcpy(data, quad, sizeof(quad));
        Hrdw::UnlockVertexBuffer(vb);
    }
}

FloorObject::~FloorObject() {
    Hrdw::ReleaseVertexBuffer(vb);
    Hrdw::ReleaseShaderProgram(vs);
    Hrdw::ReleaseShaderProgram(ps);
}

// Uses only the record at the head of the chain, so an object queued several times in a frame is
// painted once. Valid only during a flush, after Draw has put the object in the chain.
bool FloorObject::Draw() {
    const TsDpyContext& context = *DpyManager::GetContext();
    const TsDpyContext::Context& record =
        context.GetContexts()[std::uint32_t(context.GetChain()[std::uint32_t(chainHead)].context)];
    const TsDpyContext::View& view = context.GetViews()[std::uint32_t(record.view)];
    ts::math::Matrix vpm;
    // Row-vector order: world first, then view, projection and the manager's depth remap. Changing
    // the order would move the quad or spoil its depth.
    ts::math::MatrixMultiply(&vpm, &context.GetWorlds()[std::uint32_t(record.world)], &view.view);
    ts::math::MatrixMultiply(&vpm, &vpm, &view.projection);
    ts::math::MatrixMultiply(&vpm, &vpm, &DpyManager::GetDepthRemap());
    Hrdw::SetRaster(DpyManager::hwraster[record.target], false, false);
    Hrdw::SetRenderState(Hrdw::RS_CULLMODE, 0);
    Hrdw::SetRenderState(Hrdw::RS_ZENABLE, 1);
    Hrdw::SetRenderState(Hrdw::RS_ZWRITEENABLE, 1);
    Hrdw::SetRenderState(Hrdw::RS_ALPHABLENDENABLE, 0);
    Hrdw::SetShaderProgram(vs);
    Hrdw::SetShaderProgram(ps);
    Hrdw::SetVertexShaderConstantF(0, &vpm.m[0][0], 4);
    Hrdw::SetPixelShaderConstantF(0, color, 1);
    Hrdw::BeginVertexDeclaration();
    Hrdw::AddToVertexDeclaration(0, 0, 2, 0, 0);
    Hrdw::SetVertexDeclaration(Hrdw::EndVertexDeclaration());
    Hrdw::SetVertexBuffer(vb, 0, 0, 12);
    Hrdw::DrawPrimitive(Hrdw::PT_TRIANGLELIST, 2, 0);
    return true;
}

void DpyMeshFixture::SetUp() {
    // The final 0 keeps a driver already chosen in the environment. This has to come before the
    // window is created.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ImageRscTest::SetUp();
    ts::core::SetUInt32Param(ts::core::PR_RUNNING_MODE, 3);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "DPYMESH";
    RegisterClassA(&windowClass);
    const HWND window = CreateWindowExA(0, "DPYMESH", "dpy", WS_OVERLAPPEDWINDOW, 0, 0, int(mWidth), int(mHeight),
                                        nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ts::core::SetPointerParam(ts::core::PR_MAIN_WINDOW, reinterpret_cast<std::uintptr_t>(window));
    ASSERT_TRUE(DpyManager::Init(0));
    // The window was created with these numbers as its outer size, and the client area may be
    // smaller. Reading the raster back keeps the pixel indexing in step with the real frame.
    mWidth = DpyManager::GetRasterWidth(DPYR_IN_FRAME);
    mHeight = DpyManager::GetRasterHeight(DPYR_IN_FRAME);
}

void DpyMeshFixture::TearDown() {
    DpyManager::Shut();
    d3d9::ResetTestHooks();
    win32::ClearRegistry();
    ImageRscTest::TearDown();
}

void DpyMeshFixture::BeginTopView(const float inWidth) {
    ASSERT_TRUE(DpyManager::BeginFrame());
    ts::math::Matrix camera;
    ts::math::MatrixIdentity(&camera);
    // Right +x, up +z, forward -y, from y = 10.
    camera.m[1][1] = 0.0f;
    camera.m[1][2] = 1.0f;
    camera.m[2][1] = -1.0f;
    camera.m[2][2] = 0.0f;
    camera.m[3][1] = 10.0f;
    ts::math::Matrix view;
    // The camera matrix places the camera in the world, with its position in the last row; the
    // view matrix is its inverse.
    ts::math::MatrixInverseRigid(&view, &camera);
    ts::math::Matrix projection;
    // The height follows the frame's proportions so that pixels stay square: 20 units across 64 by
    // 48 pixels gives 15 units upwards. From y = 10, the depth range of 1 to 30 covers y = 9 down
    // to y = -20.
    ts::math::MatrixOrthoLH(&projection, inWidth, inWidth * float(mHeight) / float(mWidth), 1.0f, 30.0f);
    const float viewport[4] = {0.0f, 0.0f, float(mWidth), float(mHeight)};
    ASSERT_TRUE(DpyManager::SetView(&view, &projection, nullptr, viewport));
}

std::vector<std::uint32_t> DpyMeshFixture::EndAndRead() {
    EXPECT_TRUE(DpyManager::EndFrame());
    EXPECT_TRUE(DpyManager::FlushFrame(false, false));
    // Waits for the flushed frame to finish before its pixels are read.
    DpyManager::SyncFrame();
    std::vector<std::uint32_t> pixels(std::size_t(mWidth) * mHeight);
    EXPECT_TRUE(DpyManager::ReadFrame(pixels.data()));
    return pixels;
}

// Rows are stored one after another: x = 3, y = 2 in a frame 64 wide is element 131. Both
// coordinates must lie inside the frame.
std::uint32_t DpyMeshFixture::Pixel(const std::vector<std::uint32_t>& inFrame, const unsigned inX,
                                    const unsigned inY) const {
    return inFrame[std::size_t(inY) * mWidth + inX];
}
