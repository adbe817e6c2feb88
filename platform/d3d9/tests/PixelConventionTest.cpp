// The Direct3D conventions the engine relies on, each checked by the pixels it draws.

#include "DeviceFixture.h"

#include <cstring>

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFF0000FF;

class PixelConventionTest : public DeviceFixture {};

} // namespace

TEST_F(PixelConventionTest, ClearCoversTheViewportOnlyWhateverTheMasks) {
    MakeTarget(8, 8);
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, kRed, 1.0f, 0), D3D_OK);
    const D3DVIEWPORT9 viewport = {2, 3, 4, 2, 0.0f, 1.0f};
    ASSERT_EQ(mDevice->SetViewport(&viewport), D3D_OK);
    ASSERT_EQ(mDevice->SetRenderState(D3DRS_COLORWRITEENABLE, 0), D3D_OK);
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, kGreen, 1.0f, 0), D3D_OK);
    EXPECT_EQ(ReadTarget(), RectImage(8, 8, 2, 3, 6, 5, kGreen, kRed));

    // Setting the render target again resets the viewport to the whole target.
    ASSERT_EQ(mDevice->SetRenderTarget(0, mTarget), D3D_OK);
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0), D3D_OK);
    EXPECT_EQ(ReadTarget(), RectImage(8, 8, 0, 0, 8, 8, kBlue, kBlue));
}

TEST_F(PixelConventionTest, PixelCentresLieOnIntegersAndRowZeroIsTheTop) {
    // Edges a quarter pixel past the centres of pixels 2..3 across and 3..5 down: a GL-style
    // half-pixel centre or an upward y would colour other pixels.
    MakeTarget(8, 8);
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0), D3D_OK);
    ASSERT_EQ(mDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
    DrawTriangles(Quad(1.25f, 2.25f, 3.25f, 5.25f, 0.5f, 0xFF102030));
    EXPECT_EQ(ReadTarget(), RectImage(8, 8, 2, 3, 4, 6, 0xFF102030, kBlue));
}

TEST_F(PixelConventionTest, ClockwiseTrianglesAreFrontFaces) {
    struct Case {
        D3DCULL cull;
        bool clockwise;
        bool drawn;
    };
    const Case cases[] = {
        {D3DCULL_CCW, true, true}, {D3DCULL_CCW, false, false}, {D3DCULL_CW, true, false},
        {D3DCULL_CW, false, true}, {D3DCULL_NONE, false, true},
    };
    MakeTarget(4, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cull " << c.cull << " clockwise " << c.clockwise);
        ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0), D3D_OK);
        ASSERT_EQ(mDevice->SetRenderState(D3DRS_CULLMODE, c.cull), D3D_OK);
        std::vector<ColourVertex> quad = Quad(0.0f, 0.0f, 4.0f, 4.0f, 0.5f, kGreen);
        if (!c.clockwise) {
            std::swap(quad[1], quad[2]);
            std::swap(quad[4], quad[5]);
        }
        DrawTriangles(quad);
        EXPECT_EQ(ReadTarget(), RectImage(4, 4, 0, 0, 4, 4, c.drawn ? kGreen : kBlue, kBlue));
    }
}

TEST_F(PixelConventionTest, ClipDepthRunsFromZeroToW) {
    // Depth 0 is the near plane and drawn; below 0 is clipped; the nearer of two quads wins in
    // either drawing order under the default LESSEQUAL test.
    MakeTarget(4, 4, D3DFMT_A8R8G8B8, true);
    ASSERT_EQ(mDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE), D3D_OK);
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0), D3D_OK);
    DrawTriangles(Quad(0.0f, 0.0f, 2.0f, 4.0f, -0.1f, kRed));
    DrawTriangles(Quad(2.0f, 0.0f, 4.0f, 4.0f, 0.0f, kRed));
    EXPECT_EQ(ReadTarget(), RectImage(4, 4, 2, 0, 4, 4, kRed, kBlue));

    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0), D3D_OK);
    DrawTriangles(Quad(0.0f, 0.0f, 4.0f, 2.0f, 0.25f, kGreen));
    DrawTriangles(Quad(0.0f, 0.0f, 4.0f, 4.0f, 0.75f, kRed));
    DrawTriangles(Quad(0.0f, 2.0f, 4.0f, 4.0f, 0.25f, kGreen));
    EXPECT_EQ(ReadTarget(), RectImage(4, 4, 0, 0, 4, 4, kGreen, kGreen));

    // The viewport's depth range maps 0..1 onto MinZ..MaxZ: z 0.5 at 0.6..1 lands behind 0.7.
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 0.7f, 0), D3D_OK);
    const D3DVIEWPORT9 back = {0, 0, 4, 4, 0.6f, 1.0f};
    ASSERT_EQ(mDevice->SetViewport(&back), D3D_OK);
    DrawTriangles(Quad(0.0f, 0.0f, 4.0f, 4.0f, 0.5f, kRed));
    EXPECT_EQ(ReadTarget(), RectImage(4, 4, 0, 0, 4, 4, kBlue, kBlue));
}

TEST_F(PixelConventionTest, BlendingMixesWithTheTarget) {
    MakeTarget(2, 2);
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
    ASSERT_EQ(mDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3D_OK);
    ASSERT_EQ(mDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), D3D_OK);
    ASSERT_EQ(mDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), D3D_OK);
    DrawTriangles(Quad(0.0f, 0.0f, 2.0f, 2.0f, 0.5f, 0x40FF0000));
    for (const std::uint32_t pixel : ReadTarget()) {
        const int red = static_cast<int>((pixel >> 16) & 0xFF);
        const int blue = static_cast<int>(pixel & 0xFF);
        EXPECT_NEAR(red, 0x40, 1);
        EXPECT_NEAR(blue, 0xBF, 1);
    }
}

TEST_F(PixelConventionTest, StencilCountsOverlaps) {
    // Three quads increment the stencil: the left half, the whole target, the top half. Only the
    // top-left quarter reaches 3.
    MakeTarget(4, 4, D3DFMT_A8R8G8B8, true);
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_STENCIL, kBlue, 1.0f, 0), D3D_OK);
    ASSERT_EQ(mDevice->SetRenderState(D3DRS_STENCILENABLE, TRUE), D3D_OK);
    ASSERT_EQ(mDevice->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR), D3D_OK);
    ASSERT_EQ(mDevice->SetRenderState(D3DRS_COLORWRITEENABLE, 0), D3D_OK);
    DrawTriangles(Quad(0.0f, 0.0f, 2.0f, 4.0f, 0.5f, kRed));
    DrawTriangles(Quad(0.0f, 0.0f, 4.0f, 4.0f, 0.5f, kRed));
    DrawTriangles(Quad(0.0f, 0.0f, 4.0f, 2.0f, 0.5f, kRed));
    ASSERT_EQ(mDevice->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF), D3D_OK);
    ASSERT_EQ(mDevice->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP), D3D_OK);
    ASSERT_EQ(mDevice->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL), D3D_OK);
    ASSERT_EQ(mDevice->SetRenderState(D3DRS_STENCILREF, 3), D3D_OK);
    DrawTriangles(Quad(0.0f, 0.0f, 4.0f, 4.0f, 0.5f, kGreen));
    EXPECT_EQ(ReadTarget(), RectImage(4, 4, 0, 0, 2, 2, kGreen, kBlue));
}

TEST_F(PixelConventionTest, AStreamOfStrideZeroRepeatsItsFirstValue) {
    MakeTarget(4, 4);
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {1, 0, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        D3DDECL_END(),
    };
    IDirect3DVertexDeclaration9* split = nullptr;
    ASSERT_EQ(mDevice->CreateVertexDeclaration(elements, &split), D3D_OK);
    IDirect3DVertexBuffer9* colours = nullptr;
    ASSERT_EQ(mDevice->CreateVertexBuffer(8, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &colours, nullptr), D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(colours->Lock(0, 0, &data, 0), D3D_OK);
    const D3DCOLOR values[2] = {kGreen, kRed};
    std::memcpy(data, values, sizeof(values));
    ASSERT_EQ(colours->Unlock(), D3D_OK);

    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0), D3D_OK);
    BindVertices(Quad(0.0f, 0.0f, 4.0f, 4.0f, 0.5f, kRed));
    ASSERT_EQ(mDevice->SetVertexDeclaration(split), D3D_OK);
    ASSERT_EQ(mDevice->SetStreamSource(0, mVertices, 0, sizeof(ColourVertex)), D3D_OK);
    ASSERT_EQ(mDevice->SetStreamSource(1, colours, 0, 0), D3D_OK);
    ASSERT_EQ(mDevice->BeginScene(), D3D_OK);
    ASSERT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    ASSERT_EQ(mDevice->EndScene(), D3D_OK);
    EXPECT_EQ(ReadTarget(), RectImage(4, 4, 0, 0, 4, 4, kGreen, kGreen));
    colours->Release();
    split->Release();
}

TEST_F(PixelConventionTest, TextureRowZeroIsSampledAtTheTopWithVZero) {
    // A 2 x 2 texture point-sampled onto a 2 x 2 target through a quad shifted by half a pixel,
    // Direct3D's way of lining texels up with pixels, modulated by white vertex colour.
    MakeTarget(2, 2);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(mDevice->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    const std::uint32_t texels[4] = {kRed, kGreen, kBlue, 0xFFFFFFFF};
    D3DLOCKED_RECT locked = {};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int row = 0; row < 2; ++row) {
        std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + row * locked.Pitch, &texels[row * 2], 8);
    }
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);

    ASSERT_EQ(mDevice->SetTexture(0, texture), D3D_OK);
    // Screen -0.5..1.5 in both directions, as clip coordinates.
    DrawTexturedTriangles(TexturedTargetQuad(0.5f));
    EXPECT_EQ(ReadTarget(), std::vector<std::uint32_t>(texels, texels + 4));
    texture->Release();
}

// Targets set apart from the draws: a draw or a clear without render target 1 leaves the one of
// the draws before as it was, and may sample it; with it set again, both are written.
TEST_F(PixelConventionTest, RenderTarget1LeftOutIsNeitherClearedNorDrawnButMayBeSampled) {
    MakeTarget(4, 4);
    IDirect3DTexture9* second = nullptr;
    ASSERT_EQ(
        mDevice->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &second, nullptr),
        D3D_OK);
    IDirect3DSurface9* secondSurface = nullptr;
    ASSERT_EQ(second->GetSurfaceLevel(0, &secondSurface), D3D_OK);
    const auto readSecond = [&] {
        std::swap(mTarget, secondSurface);
        const std::vector<std::uint32_t> pixels = ReadTarget();
        std::swap(mTarget, secondSurface);
        return pixels;
    };
    ASSERT_EQ(mDevice->SetRenderTarget(1, secondSurface), D3D_OK);
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, kRed, 1.0f, 0), D3D_OK);

    ASSERT_EQ(mDevice->SetRenderTarget(1, nullptr), D3D_OK);
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, kGreen, 1.0f, 0), D3D_OK);
    DrawTriangles(Quad(2.0f, 0.0f, 4.0f, 4.0f, 0.5f, kBlue));
    EXPECT_EQ(ReadTarget(), RectImage(4, 4, 2, 0, 4, 4, kBlue, kGreen));
    const std::vector<std::uint32_t> kept = RectImage(4, 4, 0, 0, 4, 4, kRed, kRed);
    EXPECT_EQ(readSecond(), kept) << "cleared with render target 0, not without it";

    // Its texture on stage 0, modulated by white: the left half drawn with it is the clear's red.
    ASSERT_EQ(mDevice->SetTexture(0, second), D3D_OK);
    // The left half of the target (clip x -1..0) samples the texture's right half.
    DrawTexturedTriangles({{-1, 1, 0.5f, 0.6f, 0.1f},
                           {0, 1, 0.5f, 0.9f, 0.1f},
                           {-1, -1, 0.5f, 0.6f, 0.9f},
                           {0, 1, 0.5f, 0.9f, 0.1f},
                           {0, -1, 0.5f, 0.9f, 0.9f},
                           {-1, -1, 0.5f, 0.6f, 0.9f}});
    EXPECT_EQ(ReadTarget(), RectImage(4, 4, 0, 0, 2, 4, kRed, kBlue));
    EXPECT_EQ(readSecond(), kept);
    ASSERT_EQ(mDevice->SetTexture(0, nullptr), D3D_OK);

    ASSERT_EQ(mDevice->SetRenderTarget(1, secondSurface), D3D_OK);
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0), D3D_OK);
    EXPECT_EQ(readSecond(), RectImage(4, 4, 0, 0, 4, 4, kBlue, kBlue));
    ASSERT_EQ(mDevice->SetRenderTarget(1, nullptr), D3D_OK);
    secondSurface->Release();
    second->Release();
}
