// The device's objects, format answers, reset rules, fault injection and state cache.

#include "DeviceFixture.h"

#include <cstring>
#include <string>

namespace {

class DeviceTest : public DeviceFixture {
protected:
    // Static, so that it can be passed as a plain function. The context is the test's vector of
    // strings, and each call's name is copied into it.
    static void RecordCall(void* const context, const char* const call) {
        static_cast<std::vector<std::string>*>(context)->push_back(call);
    }
};

} // namespace

// Asks the same question twice: first with the device's own answers, then with an injected set of
// formats in their place.
TEST_F(DeviceTest, FormatChecksAnswerAsDocumented) {
    struct Case {
        DWORD usage;
        D3DFORMAT format;
        bool accepted;
    };
    const Case cases[] = {
        {D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, true},
        {D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, true},
        {D3DUSAGE_RENDERTARGET, D3DFMT_R5G6B5, true},
        {D3DUSAGE_RENDERTARGET, D3DFMT_A1R5G5B5, false},
        {D3DUSAGE_RENDERTARGET, D3DFMT_R8G8B8, false},
        {D3DUSAGE_RENDERTARGET, D3DFMT_D24S8, false},
        {D3DUSAGE_DEPTHSTENCIL, D3DFMT_D24S8, true},
        {D3DUSAGE_DEPTHSTENCIL, D3DFMT_D16, true},
        {D3DUSAGE_DEPTHSTENCIL, D3DFMT_D32, false},
        {D3DUSAGE_DEPTHSTENCIL, D3DFMT_D15S1, false},
        {0, D3DFMT_A8R8G8B8, true},
        {0, D3DFMT_P8, false},
        {0, D3DFMT_A8P8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " usage " << c.usage);
        const HRESULT hr =
            mD3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, c.usage, D3DRTYPE_SURFACE, c.format);
        // A format that is refused is reported as not available, which is a different answer from
        // the invalid call expected below for a bad adapter or device type.
        EXPECT_EQ(hr, c.accepted ? D3D_OK : D3DERR_NOTAVAILABLE);
    }
    EXPECT_EQ(mD3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_D24S8), D3D_OK);

    // An injected set replaces the answers, within what the device implements.
    const D3DFORMAT accepted[] = {D3DFMT_A1R5G5B5, D3DFMT_D15S1, D3DFMT_D24X8};
    d3d9::SetAcceptedFormats(accepted, 3);
    auto check = [&](const DWORD usage, const D3DFORMAT format) {
        return mD3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, usage, D3DRTYPE_SURFACE, format);
    };
    // Both answers turn round: the first format was refused as a render target above and is now
    // accepted, the second was accepted and is missing from the set.
    EXPECT_EQ(check(D3DUSAGE_RENDERTARGET, D3DFMT_A1R5G5B5), D3D_OK);
    EXPECT_EQ(check(D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(check(D3DUSAGE_DEPTHSTENCIL, D3DFMT_D24X8), D3D_OK);
    // D3DFMT_D15S1 is in the injected set and still refused, so the set cannot add a format that
    // the device does not implement.
    EXPECT_EQ(check(D3DUSAGE_DEPTHSTENCIL, D3DFMT_D15S1), D3DERR_NOTAVAILABLE);
    // Adapter 1 and the reference device are invalid calls even for a format that the set accepts.
    EXPECT_EQ(mD3d->CheckDeviceFormat(1, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_SURFACE, D3DFMT_A1R5G5B5),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(mD3d->CheckDeviceFormat(0, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, 0, D3DRTYPE_SURFACE, D3DFMT_A1R5G5B5),
              D3DERR_INVALIDCALL);
}

TEST_F(DeviceTest, PixelsRoundTripThroughALockableTarget) {
    // Written by locking the render-target texture, read back the engine's way: stretched into a
    // lockable render target of the same format, locked read-only.
    struct Case {
        D3DFORMAT format;
        UINT bytesPerPixel;
    };
    // One format of four bytes and one of two. A row of five R5G6B5 pixels takes 10 bytes, not a
    // multiple of four, so its length and the pitch may differ.
    for (const Case c : {Case{D3DFMT_A8R8G8B8, 4}, Case{D3DFMT_R5G6B5, 2}}) {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        constexpr UINT kWidth = 5;
        constexpr UINT kHeight = 3;
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(mDevice->CreateTexture(kWidth, kHeight, 1, D3DUSAGE_RENDERTARGET, c.format, D3DPOOL_DEFAULT, &texture,
                                         nullptr),
                  D3D_OK);
        IDirect3DSurface9* surface = nullptr;
        ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
        std::vector<std::uint8_t> pattern(kWidth * kHeight * c.bytesPerPixel);
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            // As 37 is odd, the bytes repeat only after 256 steps, and the larger pattern has 5 *
            // 3 * 4 = 60. No two bytes of it are equal (11, 48, 85 and so on), so swapped
            // channels, pixels or rows show up.
            pattern[i] = static_cast<std::uint8_t>(i * 37 + 11);
        }
        D3DLOCKED_RECT locked = {};
        // The lock discards the old contents, so the loop below fills each row in full.
        ASSERT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
        for (UINT row = 0; row < kHeight; ++row) {
            std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + row * locked.Pitch,
                        &pattern[row * kWidth * c.bytesPerPixel], kWidth * c.bytesPerPixel);
        }
        ASSERT_EQ(surface->UnlockRect(), D3D_OK);

        IDirect3DSurface9* readable = nullptr;
        ASSERT_EQ(
            mDevice->CreateRenderTarget(kWidth, kHeight, c.format, D3DMULTISAMPLE_NONE, 0, TRUE, &readable, nullptr),
            D3D_OK);
        // Without rectangles the whole surface is copied, and at equal sizes nothing is scaled.
        ASSERT_EQ(mDevice->StretchRect(surface, nullptr, readable, nullptr, D3DTEXF_NONE), D3D_OK);
        ASSERT_EQ(readable->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        std::vector<std::uint8_t> read(pattern.size());
        for (UINT row = 0; row < kHeight; ++row) {
            // Packs the rows without the pitch's padding, in the layout of the pattern, so that
            // the two vectors compare directly.
            std::memcpy(&read[row * kWidth * c.bytesPerPixel],
                        static_cast<const std::uint8_t*>(locked.pBits) + row * locked.Pitch, kWidth * c.bytesPerPixel);
        }
        ASSERT_EQ(readable->UnlockRect(), D3D_OK);
        EXPECT_EQ(read, pattern);
        readable->Release();
        surface->Release();
        texture->Release();
    }
}

TEST_F(DeviceTest, ResetWaitsForTheDefaultPoolAndRestoresDefaultStates) {
    MakeTarget(4, 4);
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(mDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    IDirect3DVertexBuffer9* managed = nullptr;
    // Held until the end of the test, across the Reset that succeeds: a managed buffer does not
    // stand in its way.
    ASSERT_EQ(mDevice->CreateVertexBuffer(16, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &managed, nullptr), D3D_OK);

    D3DPRESENT_PARAMETERS parameters = Windowed16();
    // Refused while the back buffer and the target are both held, and again below with only the
    // target left, so the target alone is enough to block it.
    EXPECT_EQ(mDevice->Reset(&parameters), D3DERR_INVALIDCALL);
    backBuffer->Release();
    EXPECT_EQ(mDevice->Reset(&parameters), D3DERR_INVALIDCALL);
    mTarget->Release();
    // Nulled so that TearDown does not release it again; the MakeTarget below fills both pointers
    // anew.
    mTarget = nullptr;
    mTexture->Release();
    mTexture = nullptr;
    // A value other than the default, so that the draw after the reset can tell whether the state
    // was restored.
    ASSERT_EQ(mDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
    EXPECT_EQ(mDevice->Reset(&parameters), D3D_OK);

    // Culling is back to counter-clockwise: a counter-clockwise quad leaves the target clear.
    MakeTarget(4, 4);
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
    std::vector<ColourVertex> quad = Quad(0.0f, 0.0f, 4.0f, 4.0f, 0.5f, 0xFFFF0000);
    // Swapping the last two corners of each triangle turns its clockwise order round. With culling
    // still off, the quad would paint the target red.
    std::swap(quad[1], quad[2]);
    std::swap(quad[4], quad[5]);
    DrawTriangles(quad);
    // Inside and outside are the same blue, so the whole target must still have the clear colour.
    EXPECT_EQ(ReadTarget(), RectImage(4, 4, 0, 0, 4, 4, 0xFF0000FF, 0xFF0000FF));
    managed->Release();
}

// Takes the device through a loss in the order an application sees it: lost, ready to be reset,
// one reset that fails, one that succeeds.
TEST_F(DeviceTest, AScriptedLossReachesEveryCallThatReportsIt) {
    std::vector<std::string> calls;
    d3d9::SetCallRecorder(RecordCall, &calls);
    D3DPRESENT_PARAMETERS parameters = Windowed16();

    // While the device is lost, the query, Present and Reset all give the same answer.
    d3d9::SetCooperativeLevel(D3DERR_DEVICELOST);
    EXPECT_EQ(mDevice->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(mDevice->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(mDevice->Reset(&parameters), D3DERR_DEVICELOST);

    d3d9::SetCooperativeLevel(D3DERR_DEVICENOTRESET);
    EXPECT_EQ(mDevice->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // Present goes on reporting a lost device when the query already says that it can be reset.
    EXPECT_EQ(mDevice->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    // Fails one Reset only. The level stays at not reset after it, and the next Reset succeeds and
    // brings the level back to D3D_OK without the test setting it.
    d3d9::InjectFailure(d3d9::Call::Reset, D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(mDevice->Reset(&parameters), D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(mDevice->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(mDevice->Reset(&parameters), D3D_OK);
    EXPECT_EQ(mDevice->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(mDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // Calls that fail are recorded too: the second Reset is the injected failure. The queries are
    // not in the list, nor is anything from SetUp, which ran before the recorder was set.
    EXPECT_EQ(calls, (std::vector<std::string>{"Present", "Reset", "Present", "Reset", "Reset", "Present"}));
}

TEST_F(DeviceTest, InjectedCreationFailuresCreateNothing) {
    std::vector<std::string> calls;
    d3d9::SetCallRecorder(RecordCall, &calls);
    // The last argument lets one call through, so the first texture is made and the second
    // creation fails.
    d3d9::InjectFailure(d3d9::Call::CreateTexture, D3DERR_OUTOFVIDEOMEMORY, 1);
    IDirect3DTexture9* first = nullptr;
    EXPECT_EQ(mDevice->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &first, nullptr),
              D3D_OK);
    // Starts out non-null, so that the check for null below shows that the failed call cleared it.
    // The copy holds no reference of its own.
    IDirect3DTexture9* second = first;
    EXPECT_EQ(
        mDevice->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &second, nullptr),
        D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(second, nullptr);
    first->Release();

    IDirect3DDevice9* other = nullptr;
    D3DPRESENT_PARAMETERS parameters = Windowed16();
    d3d9::InjectFailure(d3d9::Call::CreateDevice, D3DERR_NOTAVAILABLE);
    EXPECT_EQ(mD3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &parameters, &other), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(other, nullptr);
    d3d9::InjectFailure(d3d9::Call::Direct3DCreate9, E_FAIL);
    // This call returns a pointer and has no result code, so the injected failure shows as null.
    EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION), nullptr);
    // Two textures were asked for and one creation is listed: an injected creation failure leaves
    // no entry, unlike an injected Reset failure.
    EXPECT_EQ(calls, (std::vector<std::string>{"CreateTexture", "ReleaseTexture"}));
}

// Counts GL state changes around draws that follow an equal one, to show that setting a state to
// the value it has costs nothing.
TEST_F(DeviceTest, ARepeatedDrawChangesNoGlState) {
    MakeTarget(4, 4, D3DFMT_A8R8G8B8, true);
    ASSERT_EQ(mDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE), D3D_OK);
    ASSERT_EQ(mDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3D_OK);
    const std::vector<ColourVertex> quad = Quad(0.0f, 0.0f, 4.0f, 4.0f, 0.5f, 0x80FF0000);
    // The first draw brings the GL state to what the later ones need, so that they start from a
    // known state.
    DrawTriangles(quad);
    ASSERT_EQ(mDevice->BeginScene(), D3D_OK);
    // Read after BeginScene, so that changes made by opening the scene are not counted.
    const unsigned long before = d3d9::GetGlStateChangeCount();
    // The buffer, offset, stride and blend state are the ones already set.
    ASSERT_EQ(mDevice->SetStreamSource(0, mVertices, 0, sizeof(ColourVertex)), D3D_OK);
    ASSERT_EQ(mDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3D_OK);
    ASSERT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    EXPECT_EQ(d3d9::GetGlStateChangeCount(), before);
    ASSERT_EQ(mDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE), D3D_OK);
    ASSERT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    // Turning blending off costs exactly one change, so the draw sets nothing else again.
    EXPECT_EQ(d3d9::GetGlStateChangeCount(), before + 1);
    ASSERT_EQ(mDevice->EndScene(), D3D_OK);
}

TEST_F(DeviceTest, DrawsNeedAScene) {
    MakeTarget(2, 2);
    BindVertices(Quad(0.0f, 0.0f, 2.0f, 2.0f, 0.5f, 0xFFFFFFFF));
    // The same draw succeeds below inside a scene, so the missing scene is the reason for this
    // refusal.
    EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3DERR_INVALIDCALL);
    ASSERT_EQ(mDevice->BeginScene(), D3D_OK);
    // Scenes do not nest. The refused call leaves the open scene as it is, and one EndScene closes
    // it.
    EXPECT_EQ(mDevice->BeginScene(), D3DERR_INVALIDCALL);
    // Refused for having no primitives, and the indexed draw after it for having no index buffer
    // bound.
    EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(mDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 6, 0, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    EXPECT_EQ(mDevice->EndScene(), D3D_OK);
    EXPECT_EQ(mDevice->EndScene(), D3DERR_INVALIDCALL);
}

// Copies a target of 4 by 4 into other surfaces of that size. Size and A8R8G8B8 format are the
// same in each texture case, so usage and pool make the difference.
TEST_F(DeviceTest, OnlyARenderTargetTakesACopy) {
    MakeTarget(4, 4);
    struct Case {
        const char* name;
        DWORD usage;
        D3DPOOL pool;
        HRESULT expected;
    };
    const Case cases[] = {
        {"render-target texture", D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, D3D_OK},
        {"plain texture", 0, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
        {"dynamic texture", D3DUSAGE_DYNAMIC, D3DPOOL_DEFAULT, D3DERR_INVALIDCALL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(mDevice->CreateTexture(4, 4, 1, c.usage, D3DFMT_A8R8G8B8, c.pool, &texture, nullptr), D3D_OK);
        IDirect3DSurface9* level = nullptr;
        ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
        EXPECT_EQ(mDevice->StretchRect(mTarget, nullptr, level, nullptr, D3DTEXF_POINT), c.expected);
        level->Release();
        texture->Release();
    }
    IDirect3DSurface9* standAlone = nullptr;
    ASSERT_EQ(mDevice->CreateRenderTarget(4, 4, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, TRUE, &standAlone, nullptr),
              D3D_OK);
    // A render target that is no texture's level takes the copy as well.
    EXPECT_EQ(mDevice->StretchRect(mTarget, nullptr, standAlone, nullptr, D3DTEXF_POINT), D3D_OK);
    standAlone->Release();
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(
        mDevice->CreateDepthStencilSurface(4, 4, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, TRUE, &depth, nullptr), D3D_OK);
    // A depth surface refuses the colours, though its size matches.
    EXPECT_EQ(mDevice->StretchRect(mTarget, nullptr, depth, nullptr, D3DTEXF_POINT), D3DERR_INVALIDCALL);
    depth->Release();
}

// The position and colour of the fixture's declaration take 16 bytes of a vertex.
TEST_F(DeviceTest, ADrawWhoseElementsReachPastTheirStreamsStrideIsRefusedWithOneReport) {
    constexpr std::uint32_t kBlue = 0xFF0000FF;
    constexpr std::uint32_t kRed = 0xFFFF0000;
    MakeTarget(4, 4);
    struct Case {
        UINT stride;
        bool drawn;
    };
    // Stride 0 repeats the first vertex: the triangles are degenerate, and the draws are made.
    const Case cases[] = {{16, true}, {12, false}, {15, false}, {0, true}, {16, true}};
    BindVertices(Quad(0.0f, 0.0f, 4.0f, 4.0f, 0.5f, kRed));
    // The elements reach 12 + 4 = 16 bytes, so 16 just fits and 15 is one byte short. The last
    // case returns to 16 to show that a refusal does not outlast the stride that caused it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stride);
        ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0), D3D_OK);
        ASSERT_EQ(mDevice->SetStreamSource(0, mVertices, 0, c.stride), D3D_OK);
        // Captured anew for each stride, so each round sees its own report only.
        testing::internal::CaptureStderr();
        ASSERT_EQ(mDevice->BeginScene(), D3D_OK);
        // Two draws with one report expected: the second refusal is silent. Going from 12 to 15 is
        // reported again, with the new stride.
        for (int draw = 0; draw < 2; ++draw) {
            EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), c.drawn ? D3D_OK : D3DERR_INVALIDCALL);
        }
        ASSERT_EQ(mDevice->EndScene(), D3D_OK);
        const std::string report = testing::internal::GetCapturedStderr();
        EXPECT_EQ(report, c.drawn ? std::string()
                                  : "d3d9: the vertex declaration reads 16 bytes of each vertex of stream 0, whose "
                                    "stride is " +
                                        std::to_string(c.stride) + ": draws are refused\n");
        // Red appears with a stride of 16 alone. A refused draw leaves the clear colour, and with
        // stride 0 all corners fall on one point, which covers no pixel.
        if (c.stride == 16) {
            EXPECT_EQ(ReadTarget(), RectImage(4, 4, 0, 0, 4, 4, kRed, kRed));
        } else {
            EXPECT_EQ(ReadTarget(), RectImage(4, 4, 0, 0, 4, 4, kBlue, kBlue));
        }
    }

    // A declaration that reads less of the same short stride draws again.
    const D3DVERTEXELEMENT9 positions[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        D3DDECL_END(),
    };
    IDirect3DVertexDeclaration9* positionOnly = nullptr;
    ASSERT_EQ(mDevice->CreateVertexDeclaration(positions, &positionOnly), D3D_OK);
    ASSERT_EQ(mDevice->SetStreamSource(0, mVertices, 0, 12), D3D_OK);
    ASSERT_EQ(mDevice->BeginScene(), D3D_OK);
    // The full declaration still needs 16 bytes. The position alone reaches 12, which a stride of
    // 12 holds, so changing the declaration is enough for the next draw.
    EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3DERR_INVALIDCALL);
    ASSERT_EQ(mDevice->SetVertexDeclaration(positionOnly), D3D_OK);
    EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    ASSERT_EQ(mDevice->EndScene(), D3D_OK);
    // The fixture's declaration is bound again before the test gives up its own.
    ASSERT_EQ(mDevice->SetVertexDeclaration(mDeclaration), D3D_OK);
    positionOnly->Release();
}

namespace {

// Without alpha.
std::vector<std::uint32_t> ReadColours(IDirect3DSurface9* const surface, const UINT width, const UINT height) {
    std::vector<std::uint32_t> pixels = ReadSurface(surface, width, height);
    for (std::uint32_t& pixel : pixels) {
        // The top byte of an X8R8G8B8 pixel carries no defined value, so it is cleared on both
        // sides of a comparison.
        pixel &= 0xFFFFFF;
    }
    return pixels;
}

// Does the same for an expected image. The parameter is a copy, so the caller's image keeps its
// alpha.
std::vector<std::uint32_t> Rgb(std::vector<std::uint32_t> pixels) {
    for (std::uint32_t& pixel : pixels) {
        pixel &= 0xFFFFFF;
    }
    return pixels;
}

} // namespace

// A copy of a whole target into a stand-alone one may wait, and trade storage at a clear of the
// source: whatever comes next, the copy holds the source's pixels of the time of the copy, and
// the source, its texture included, holds what was drawn into it since.
TEST_F(DeviceTest, AWholeCopyKeepsThePixelsOfItsTimeWhateverComesNext) {
    constexpr UINT kSize = 4;
    // Columns 0 and 1 red, the rest blue: the clear and the quad that each round makes before it
    // copies.
    const std::vector<std::uint32_t> copied = Rgb(RectImage(kSize, kSize, 0, 0, 2, 4, 0xFFFF0000, 0xFF0000FF));
    enum class Next { WholeClear, ViewportClear, Draw, Release };
    // Each round makes its own target and copy, and leaves mTarget and mTexture null for the next
    // MakeTarget.
    for (const Next next : {Next::WholeClear, Next::ViewportClear, Next::Draw, Next::Release}) {
        SCOPED_TRACE(static_cast<int>(next));
        MakeTarget(kSize, kSize);
        ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
        DrawTriangles(Quad(0.0f, 0.0f, 2.0f, 4.0f, 0.5f, 0xFFFF0000));
        IDirect3DSurface9* copy = nullptr;
        ASSERT_EQ(
            mDevice->CreateRenderTarget(kSize, kSize, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, TRUE, &copy, nullptr),
            D3D_OK);
        // Both surfaces are 4 by 4 and no rectangle is given, so this copies the whole target.
        ASSERT_EQ(mDevice->StretchRect(mTarget, nullptr, copy, nullptr, D3DTEXF_POINT), D3D_OK);

        std::vector<std::uint32_t> source;
        // Two by two pixels from (1, 1): at y * 4 + x these are the indices 5, 6, 9 and 10 that
        // the viewport clear turns green.
        const D3DVIEWPORT9 corner = {1, 1, 2, 2, 0.0f, 1.0f};
        switch (next) {
        case Next::WholeClear:
            ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
            source = RectImage(kSize, kSize, 0, 0, 4, 4, 0xFF00FF00, 0xFF00FF00);
            break;
        case Next::ViewportClear:
            ASSERT_EQ(mDevice->SetViewport(&corner), D3D_OK);
            // The clear stays within the viewport, so the pixels around it keep the old colours
            // and the source is not replaced as a whole.
            ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
            source = RectImage(kSize, kSize, 0, 0, 2, 4, 0xFFFF0000, 0xFF0000FF);
            for (const std::size_t i : {5u, 6u, 9u, 10u}) {
                source[i] = 0xFF00FF00;
            }
            // Setting the render target puts the viewport back to the whole target, so that later
            // draws are not cut to the corner.
            ASSERT_EQ(mDevice->SetRenderTarget(0, mTarget), D3D_OK);
            break;
        case Next::Draw:
            // Covers the top row only, which is indices 0 to 3. The rest of the source must keep
            // what was there at the time of the copy.
            DrawTriangles(Quad(0.0f, 0.0f, 4.0f, 1.0f, 0.5f, 0xFF00FF00));
            source = RectImage(kSize, kSize, 0, 0, 2, 4, 0xFFFF0000, 0xFF0000FF);
            for (std::size_t i = 0; i < kSize; ++i) {
                source[i] = 0xFF00FF00;
            }
            break;
        case Next::Release:
            // The source goes before the copy is read, so the copy must have its pixels without
            // it. The null pointers skip the checks of the source below.
            mTarget->Release();
            mTexture->Release();
            mTarget = nullptr;
            mTexture = nullptr;
            break;
        }
        // The copy is read after the step above, so a copy that was put off must still show the
        // old pixels.
        EXPECT_EQ(ReadColours(copy, kSize, kSize), copied);
        if (mTarget != nullptr) {
            EXPECT_EQ(ReadTarget(), source);
            // Sampled through its texture, point for point, onto the copy's old storage or its own.
            IDirect3DTexture9* other = nullptr;
            ASSERT_EQ(mDevice->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                             &other, nullptr),
                      D3D_OK);
            IDirect3DSurface9* otherSurface = nullptr;
            ASSERT_EQ(other->GetSurfaceLevel(0, &otherSurface), D3D_OK);
            // The texture is drawn into another target, since it cannot be sampled while it is
            // being rendered to.
            ASSERT_EQ(mDevice->SetRenderTarget(0, otherSurface), D3D_OK);
            // The whole target shifted by half a pixel, as Direct3D lines texels up with pixels.
            ASSERT_EQ(mDevice->SetTexture(0, mTexture), D3D_OK);
            DrawTexturedTriangles(TexturedTargetQuad(1.0f / kSize));
            ASSERT_EQ(mDevice->SetTexture(0, nullptr), D3D_OK);
            EXPECT_EQ(ReadColours(otherSurface, kSize, kSize), Rgb(source));
            // The fixture's target is bound again before the test releases the other one.
            ASSERT_EQ(mDevice->SetRenderTarget(0, mTarget), D3D_OK);
            otherSurface->Release();
            other->Release();
        }
        copy->Release();
        // The members are reached through their addresses so that they can be nulled, not just
        // released. After the Release round both are null already and are passed over.
        for (IUnknown** const object :
             {reinterpret_cast<IUnknown**>(&mTarget), reinterpret_cast<IUnknown**>(&mTexture)}) {
            if (*object != nullptr) {
                (*object)->Release();
                *object = nullptr;
            }
        }
    }
}
