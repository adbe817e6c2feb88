// Clears held until the surface's first use: every way of using a cleared surface gives the pixels,
// depth and stencil that the clear sent at once gives, and a clear followed by draws costs no scene
// of its own.

#include "DeviceFixture.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>

namespace {

// Runs short drawing scripts twice on Direct3D 9, once with clears sent at once and once with
// clears held, and compares what is read back. The scripts sit in a table and work through a
// helper that owns a fresh device and its objects, draws quads in pixel units, and turns depth and
// stencil into colours by drawing against them. The plain path is the reference, so the table
// holds no expected images. Two further tests check counters: scenes spent on a cleared and drawn
// target, and fences and waits over many target switches.
constexpr UINT kSize = 8;
constexpr D3DCOLOR kRed = 0xFFFF0000;
constexpr D3DCOLOR kGreen = 0xFF00FF00;
constexpr D3DCOLOR kBlue = 0xFF0000FF;
constexpr D3DCOLOR kGrey = 0xFF808080;
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;

using Pixels = std::vector<std::uint32_t>;

// One run of a case on a device of its own, whose objects go with it.
class DeviceRun {
public:
    // Failures are reported with EXPECT here and in the helpers, because a fatal ASSERT returns
    // without a value and so cannot stand in a constructor or in a function that returns
    // something.
    explicit DeviceRun(IDirect3D9& d3d) {
        D3DPRESENT_PARAMETERS parameters = Windowed16();
        EXPECT_EQ(
            d3d.CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device),
            D3D_OK);
        CreateDeclarations(device, &mColoured, &mTextured);
        mObjects = {mColoured, mTextured};
    }
    // Objects go in reverse order of creation, so a surface goes before its texture, and the
    // device last. The final count must be 0, so a reference that a case takes itself and does not
    // give back fails the run here.
    ~DeviceRun() {
        for (auto object = mObjects.rbegin(); object != mObjects.rend(); ++object) {
            Release(*object);
        }
        EXPECT_EQ(device->Release(), 0u);
    }
    DeviceRun(const DeviceRun&) = delete;
    DeviceRun& operator=(const DeviceRun&) = delete;

    // A render-target texture's surface; its texture in `texture` when asked.
    IDirect3DSurface9* Target(IDirect3DTexture9** const texture = nullptr, const UINT size = kSize) {
        IDirect3DTexture9* made = nullptr;
        EXPECT_EQ(device->CreateTexture(size, size, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &made,
                                        nullptr),
                  D3D_OK);
        IDirect3DSurface9* surface = nullptr;
        EXPECT_EQ(made->GetSurfaceLevel(0, &surface), D3D_OK);
        Keep(made);
        Keep(surface);
        if (texture != nullptr) {
            *texture = made;
        }
        return surface;
    }
    IDirect3DSurface9* StandAloneTarget() {
        IDirect3DSurface9* surface = nullptr;
        EXPECT_EQ(
            device->CreateRenderTarget(kSize, kSize, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, TRUE, &surface, nullptr),
            D3D_OK);
        return Keep(surface);
    }
    IDirect3DSurface9* Depth() {
        IDirect3DSurface9* surface = nullptr;
        EXPECT_EQ(device->CreateDepthStencilSurface(kSize, kSize, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, TRUE, &surface,
                                                    nullptr),
                  D3D_OK);
        return Keep(surface);
    }
    // Released at once, out of the run's objects.
    void Drop(IDirect3DSurface9* const surface) {
        std::erase(mObjects, surface);
        surface->Release();
    }

    // Only the values whose flag is set count: a stencil clear that passes z 1.0 leaves the depth
    // alone.
    void Clear(const DWORD flags, const D3DCOLOR colour, const float z = 1.0f, const DWORD stencil = 0) {
        EXPECT_EQ(device->Clear(0, nullptr, flags, colour, z, stencil), D3D_OK);
    }
    void State(const D3DRENDERSTATETYPE state, const DWORD value) {
        EXPECT_EQ(device->SetRenderState(state, value), D3D_OK);
    }
    // A quad over the pixels [left, right) x [top, bottom) of the bound target, at depth z.
    void Quad(const float left, const float top, const float right, const float bottom, const float z,
              const D3DCOLOR colour) {
        // Pixel edges become clip coordinates: 2 and 6 across give -0.5 and 0.5. Pixel centres lie
        // on integers in Direct3D 9, so an edge runs through centres, and the top-left fill rule
        // takes pixels 2 to 5 and leaves 6 out. The division is by kSize whatever target is bound,
        // so on a smaller target the same numbers cover the same share of it.
        const float x0 = left / kSize * 2.0f - 1.0f;
        const float x1 = right / kSize * 2.0f - 1.0f;
        const float y0 = 1.0f - top / kSize * 2.0f;
        const float y1 = 1.0f - bottom / kSize * 2.0f;
        // Both triangles run clockwise on the screen, which makes them front faces under the
        // default culling.
        const ColourVertex vertices[] = {{x0, y0, z, colour}, {x1, y0, z, colour}, {x0, y1, z, colour},
                                         {x1, y0, z, colour}, {x1, y1, z, colour}, {x0, y1, z, colour}};
        EXPECT_EQ(device->SetVertexDeclaration(mColoured), D3D_OK);
        DrawUp(vertices, sizeof(vertices), sizeof(ColourVertex));
    }
    // The bound texture over the whole target.
    void TexturedQuad() {
        // The corners are not shifted by the half pixel that lines texels up with pixels. A
        // texture of a single colour, as the table uses, does not need it.
        const TexturedVertex vertices[] = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0},  {-1, -1, 0.5f, 0, 1},
                                           {1, 1, 0.5f, 1, 0},  {1, -1, 0.5f, 1, 1}, {-1, -1, 0.5f, 0, 1}};
        EXPECT_EQ(device->SetVertexDeclaration(mTextured), D3D_OK);
        DrawUp(vertices, sizeof(vertices), sizeof(TexturedVertex));
    }
    // Its top left kSize x kSize.
    static Pixels Read(IDirect3DSurface9* const surface) { return ReadSurface(surface, kSize, kSize); }
    // The depth of each pixel of the bound target against `probes` (nearest last), and its
    // stencil against `values`, as colour draws tested by each into a target of their own; then
    // back on `target`.
    Pixels Probe(IDirect3DSurface9* const target, std::initializer_list<float> probes,
                 std::initializer_list<DWORD> values) {
        // A new target for each call, so two probes in one case do not draw over each other.
        IDirect3DSurface9* const probe = Target();
        // Setting the target also resets the viewport to the whole of it, so the quads reach
        // pixels outside a viewport that the case had narrowed.
        EXPECT_EQ(device->SetRenderTarget(0, probe), D3D_OK);
        // With depth writes on, a probe that passes would replace the depth that the next one is
        // to measure.
        State(D3DRS_ZWRITEENABLE, FALSE);
        State(D3DRS_ZENABLE, D3DZB_TRUE);
        State(D3DRS_ZFUNC, D3DCMP_LESS);
        D3DCOLOR shade = 0xFF102030;
        for (const float z : probes) {
            // A pixel keeps the shade of the last probe nearer than its depth. For depth 0.4 and
            // probes 0.45 and 0.35, the first (0xFF203040) fails and the second (0xFF304050)
            // passes. Were the nearest drawn first, farther probes that pass would paint over it.
            Quad(0, 0, kSize, kSize, z, shade += 0x00101010);
        }
        // The stencil quads all lie at 0.5, so the depth test must be off for them to reach pixels
        // of any depth. Where a value matches, its colour replaces the depth shade.
        State(D3DRS_ZENABLE, D3DZB_FALSE);
        State(D3DRS_STENCILENABLE, TRUE);
        State(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
        for (const DWORD value : values) {
            State(D3DRS_STENCILREF, value);
            // Each value has its own opaque colour: 0 gives black, 1 gives 0xFF0F0901 and 5 gives
            // 0xFF4B2D05. The channels do not carry into one another up to 17.
            Quad(0, 0, kSize, kSize, 0.5f, 0xFF000000 | value * 0x0F0901);
        }
        State(D3DRS_STENCILENABLE, FALSE);
        State(D3DRS_ZWRITEENABLE, TRUE);
        EXPECT_EQ(device->SetRenderTarget(0, target), D3D_OK);
        return Read(probe);
    }

    IDirect3DDevice9* device = nullptr;

private:
    // Hands one reference over to the run, which releases it in the destructor. A null from a
    // failed creation may be kept, since Release skips it.
    template <typename Object> Object* Keep(Object* const object) {
        mObjects.push_back(object);
        return object;
    }
    static void Release(IUnknown* const object) {
        if (object != nullptr) {
            object->Release();
        }
    }
    // Draws exactly two triangles, so `bytes` must hold six vertices of `stride` bytes. The caller
    // sets the matching vertex declaration first.
    void DrawUp(const void* const vertices, const UINT bytes, const UINT stride) {
        IDirect3DVertexBuffer9* buffer = nullptr;
        EXPECT_EQ(device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
        void* data = nullptr;
        EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, vertices, bytes);
        EXPECT_EQ(buffer->Unlock(), D3D_OK);
        EXPECT_EQ(device->SetStreamSource(0, buffer, 0, stride), D3D_OK);
        EXPECT_EQ(device->BeginScene(), D3D_OK);
        EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
        EXPECT_EQ(device->EndScene(), D3D_OK);
        // The buffer stays with the run until its end, so a case ends up holding one buffer for
        // each quad it drew.
        Keep(buffer);
    }

    IDirect3DVertexDeclaration9* mColoured = nullptr;
    IDirect3DVertexDeclaration9* mTextured = nullptr;
    // One owned reference each, in order of creation; the destructor relies on that order.
    std::vector<IUnknown*> mObjects;
};

// The two operands may be evaluated in either order. A read-back that must come before a later
// clear is therefore stored in a variable first, not written into the sum.
Pixels operator+(Pixels a, const Pixels& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// `run` is called twice, each time with a new device, so a case must make all its objects through
// the run it is given and keep nothing between calls.
struct Case {
    const char* name;
    // What the case reads back: pixels, and depth and stencil probed through draws.
    std::function<Pixels(DeviceRun&)> run;
};

const Case kCases[] = {
    {"drawn over part after a colour and depth clear",
     [](DeviceRun& r) {
         IDirect3DSurface9* const target = r.Target();
         IDirect3DSurface9* const depth = r.Depth();
         r.device->SetRenderTarget(0, target);
         r.device->SetDepthStencilSurface(depth);
         r.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kRed, 0.4f);
         r.State(D3DRS_ZENABLE, D3DZB_TRUE);
         // Behind the cleared depth of 0.4, so the default LESSEQUAL test rejects it and the left
         // half stays red. The blue quad at 0.3 passes. If the depth part of the clear were lost,
         // green could show.
         r.Quad(0, 0, 4, kSize, 0.5f, kGreen);
         r.Quad(4, 0, kSize, kSize, 0.3f, kBlue);
         return DeviceRun::Read(target) + r.Probe(target, {0.45f, 0.35f}, {});
     }},
    {"cleared again before any use",
     [](DeviceRun& r) {
         IDirect3DSurface9* const target = r.Target();
         r.device->SetRenderTarget(0, target);
         r.Clear(D3DCLEAR_TARGET, kBlue);
         r.Clear(D3DCLEAR_TARGET, kRed);
         // Only the later clear may show around the green square: red, not blue.
         r.Quad(2, 2, 6, 6, 0.5f, kGreen);
         return DeviceRun::Read(target);
     }},
    {"a stencil clear joins a depth clear and a later one replaces it",
     [](DeviceRun& r) {
         IDirect3DSurface9* const target = r.Target();
         r.device->SetRenderTarget(0, target);
         r.device->SetDepthStencilSurface(r.Depth());
         r.Clear(D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 0.2f, 3);
         r.Clear(D3DCLEAR_ZBUFFER, 0, 0.6f);
         // Only the stencil changes: depth stays at the 0.6 of the clear before, although 1.0 is
         // passed here, and 5 takes the place of 3.
         r.Clear(D3DCLEAR_STENCIL, 0, 1.0f, 5);
         return r.Probe(target, {0.7f, 0.5f}, {3, 5});
     }},
    {"stencil written by draws, then cleared in the middle of a frame",
     [](DeviceRun& r) {
         IDirect3DSurface9* const target = r.Target();
         r.device->SetRenderTarget(0, target);
         r.device->SetDepthStencilSurface(r.Depth());
         r.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, kGrey, 1.0f, 0);
         r.State(D3DRS_STENCILENABLE, TRUE);
         r.State(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
         r.Quad(0, 0, 4, 4, 0.5f, kGreen);
         // Probe does not set the stencil operation. Left at INCR, its quads would change the very
         // values they test.
         r.State(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
         r.State(D3DRS_STENCILENABLE, FALSE);
         // Read before the next clear: the top left 4 x 4 pixels hold 1 and the others 0.
         const Pixels before = r.Probe(target, {}, {0, 1});
         r.Clear(D3DCLEAR_STENCIL, 0, 1.0f, 2);
         r.Quad(4, 4, 8, 8, 0.5f, kBlue);
         return before + DeviceRun::Read(target) + r.Probe(target, {}, {0, 1, 2});
     }},
    {"drawn to through a smaller target",
     [](DeviceRun& r) {
         IDirect3DSurface9* const target = r.Target();
         IDirect3DSurface9* const small = r.Target(nullptr, kSize / 2);
         r.device->SetRenderTarget(0, target);
         r.device->SetDepthStencilSurface(r.Depth());
         r.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, kRed, 0.4f, 6);
         r.device->SetRenderTarget(0, small);
         r.State(D3DRS_ZENABLE, D3DZB_TRUE);
         // Covers the whole 4 x 4 target, since the corners become -1 and 1 in clip space. It lies
         // in front of 0.4 and writes 0.2 into the top left quarter of the depth surface. The
         // clear must still reach the other three quarters, which this target does not cover.
         r.Quad(0, 0, kSize, kSize, 0.2f, kGreen);
         r.State(D3DRS_ZENABLE, D3DZB_FALSE);
         r.device->SetRenderTarget(0, target);
         return DeviceRun::Read(target) + r.Probe(target, {0.5f, 0.3f, 0.1f}, {0, 6});
     }},
    {"sampled by a draw into another target",
     [](DeviceRun& r) {
         IDirect3DTexture9* texture = nullptr;
         IDirect3DSurface9* const sampled = r.Target(&texture);
         IDirect3DSurface9* const target = r.Target();
         r.device->SetRenderTarget(0, sampled);
         r.Clear(D3DCLEAR_TARGET, kRed);
         r.device->SetRenderTarget(0, target);
         r.Clear(D3DCLEAR_TARGET, kBlue);
         r.device->SetTexture(0, texture);
         // No draw went to `sampled` after its clear, so this draw is the first to need the red,
         // while its own target still has a blue clear to take.
         r.TexturedQuad();
         r.device->SetTexture(0, nullptr);
         return DeviceRun::Read(target);
     }},
    {"copied from, and into whole and in part",
     [](DeviceRun& r) {
         IDirect3DSurface9* const source = r.Target();
         IDirect3DSurface9* const whole = r.StandAloneTarget();
         IDirect3DSurface9* const part = r.Target();
         r.device->SetRenderTarget(0, part);
         r.Clear(D3DCLEAR_TARGET, kBlue);
         r.device->SetRenderTarget(0, whole);
         r.Clear(D3DCLEAR_TARGET, kGreen);
         r.device->SetRenderTarget(0, source);
         r.Clear(D3DCLEAR_TARGET, kRed);
         const RECT rect = {2, 2, 6, 6};
         EXPECT_EQ(r.device->StretchRect(source, nullptr, whole, nullptr, D3DTEXF_POINT), D3D_OK);
         // Only pixels 2 to 5 each way are replaced, so the blue clear of `part` must land before
         // the copy to show around the red square. The copy into `whole` leaves nothing of the
         // green.
         EXPECT_EQ(r.device->StretchRect(source, &rect, part, &rect, D3DTEXF_POINT), D3D_OK);
         // The source is still bound, so this turns it grey after the copies. Both must already
         // have taken the red.
         r.Clear(D3DCLEAR_TARGET, kGrey);
         return DeviceRun::Read(whole) + DeviceRun::Read(part) + DeviceRun::Read(source);
     }},
    {"the copy's source cleared whole trades storage with the copy",
     [](DeviceRun& r) {
         IDirect3DSurface9* const source = r.StandAloneTarget();
         IDirect3DSurface9* const dest = r.StandAloneTarget();
         r.device->SetRenderTarget(0, dest);
         r.Clear(D3DCLEAR_TARGET, kBlue);
         r.device->SetRenderTarget(0, source);
         r.Clear(D3DCLEAR_TARGET, kRed);
         r.Quad(0, 0, 4, 4, 0.5f, kGreen);
         EXPECT_EQ(r.device->StretchRect(source, nullptr, dest, nullptr, D3DTEXF_POINT), D3D_OK);
         r.Clear(D3DCLEAR_TARGET, kGrey);
         // Read between the two clears of the source, so the copy is checked after each of them.
         const Pixels copied = DeviceRun::Read(dest);
         r.Clear(D3DCLEAR_TARGET, kWhite);
         // The source must be white and the copy must still show red with the green corner,
         // whichever storage each has by now.
         return copied + DeviceRun::Read(source) + DeviceRun::Read(dest);
     }},
    {"locked and written in part",
     [](DeviceRun& r) {
         IDirect3DSurface9* const target = r.Target();
         r.device->SetRenderTarget(0, target);
         r.Clear(D3DCLEAR_TARGET, kRed);
         const RECT rect = {1, 1, 3, 3};
         D3DLOCKED_RECT locked = {};
         EXPECT_EQ(target->LockRect(&locked, &rect, D3DLOCK_DISCARD), D3D_OK);
         for (int row = 0; row < 2; ++row) {
             const std::uint32_t pixels[2] = {kGreen, kBlue};
             // `pBits` points at the rectangle's first pixel, and rows lie `Pitch` bytes apart.
             // Both rows are written in full, because discarding gives up the old contents of the
             // locked pixels. The other 60 pixels must stay red.
             std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + row * locked.Pitch, pixels, sizeof(pixels));
         }
         EXPECT_EQ(target->UnlockRect(), D3D_OK);
         return DeviceRun::Read(target);
     }},
    {"a clear of part of the viewport over a pending one",
     [](DeviceRun& r) {
         IDirect3DSurface9* const target = r.Target();
         r.device->SetRenderTarget(0, target);
         r.device->SetDepthStencilSurface(r.Depth());
         r.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kRed, 0.3f);
         const D3DVIEWPORT9 half = {0, 0, 4, kSize, 0.0f, 1.0f};
         r.device->SetViewport(&half);
         // A clear covers only the viewport, so this one may not replace the pending one: the left
         // half becomes green at 0.7 and the right half stays red at 0.3.
         r.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kGreen, 0.7f);
         return DeviceRun::Read(target) + r.Probe(target, {0.8f, 0.5f}, {});
     }},
    {"the second target, drawn to and left out",
     [](DeviceRun& r) {
         IDirect3DSurface9* const first = r.Target();
         IDirect3DSurface9* const second = r.Target();
         r.device->SetRenderTarget(0, second);
         r.Clear(D3DCLEAR_TARGET, kBlue);
         r.device->SetRenderTarget(0, first);
         r.device->SetRenderTarget(1, second);
         // Clears both bound targets, so the second one goes from its pending blue to red.
         r.Clear(D3DCLEAR_TARGET, kRed);
         r.Quad(0, 0, 4, 4, 0.5f, kGreen);
         r.device->SetRenderTarget(1, nullptr);
         // The framebuffer with the second target stays bound, its writes masked.
         r.Clear(D3DCLEAR_TARGET, kGrey);
         r.Quad(4, 4, 8, 8, 0.5f, kWhite);
         r.device->SetRenderTarget(0, second);
         // Left pending while the next quad goes to `first`. That draw must neither apply the blue
         // to `first` nor lose it: `first` ends grey with white at the bottom right and green at
         // the bottom left, and `second` ends all blue.
         r.Clear(D3DCLEAR_TARGET, kBlue);
         r.device->SetRenderTarget(0, first);
         r.Quad(0, 4, 4, 8, 0.5f, kGreen);
         return DeviceRun::Read(first) + DeviceRun::Read(second);
     }},
    {"presented, and the back buffer read",
     [](DeviceRun& r) {
         IDirect3DSurface9* back = nullptr;
         EXPECT_EQ(r.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
         r.device->SetRenderTarget(0, back);
         r.Clear(D3DCLEAR_TARGET, kGreen);
         EXPECT_EQ(r.device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
         const Pixels pixels = DeviceRun::Read(back);
         // GetBackBuffer added a reference that the run does not track. Unreleased, it would keep
         // the device's count above 0 in the destructor.
         back->Release();
         return pixels;
     }},
    {"released while pending, and a new surface drawn",
     [](DeviceRun& r) {
         r.device->SetRenderTarget(0, r.Target());
         IDirect3DSurface9* const depth = r.Depth();
         r.device->SetDepthStencilSurface(depth);
         r.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kRed, 0.1f);
         r.device->SetDepthStencilSurface(nullptr);
         // The depth surface goes with its clear to 0.1 still unused. Were that clear to reach the
         // depth surface made next, the quad at 0.5 would be rejected and no green would show.
         r.Drop(depth);
         IDirect3DSurface9* const target = r.Target();
         r.device->SetRenderTarget(0, target);
         r.device->SetDepthStencilSurface(r.Depth());
         r.Clear(D3DCLEAR_TARGET, kBlue);
         r.State(D3DRS_ZENABLE, D3DZB_TRUE);
         r.Quad(0, 0, 4, 4, 0.5f, kGreen);
         return DeviceRun::Read(target);
     }},
};

class PendingClearTest : public DeviceFixture {
protected:
    // The case's read-backs along the plain path, where each clear is sent at once, and with
    // clears held.
    std::pair<Pixels, Pixels> BothWays(const Case& c) {
        d3d9::SetDrawShortcuts(false);
        // The inner block ends the first run, device included, before the setting changes and the
        // second device is made.
        Pixels immediate;
        {
            DeviceRun run(*mD3d);
            immediate = c.run(run);
        }
        d3d9::SetDrawShortcuts(true);
        DeviceRun run(*mD3d);
        return {immediate, c.run(run)};
    }
};

} // namespace

TEST_F(PendingClearTest, EveryUseOfAClearedSurfaceSeesWhatTheClearSentAtOnceGives) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto [immediate, held] = BothWays(c);
        // EXPECT lets the remaining cases run after a mismatch, and the trace names the case that
        // failed.
        EXPECT_EQ(held, immediate);
    }
}

TEST_F(PendingClearTest, ASurfaceClearedThenDrawnToCostsNoSceneOfItsOwn) {
    DeviceRun run(*mD3d);
    IDirect3DSurface9* const target = run.Target();
    IDirect3DSurface9* const unused = run.Target();
    run.device->SetRenderTarget(0, target);
    run.device->SetDepthStencilSurface(run.Depth());
    run.Quad(0, 0, 1, 1, 0.5f, kBlue);
    // Reading ends the scene of the first quad, so that scene falls before the count starts.
    DeviceRun::Read(target);

    const unsigned long before = d3d9::GetSceneCount();
    run.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kRed);
    run.device->SetRenderTarget(0, unused);
    // This target is never drawn to or read, so its clear must not add a scene to the count.
    run.Clear(D3DCLEAR_TARGET, kGrey);
    run.device->SetRenderTarget(0, target);
    run.State(D3DRS_ZENABLE, D3DZB_TRUE);
    run.Quad(0, 0, 4, 4, 0.5f, kGreen);
    // Comes between two draws to the same target and must not split them into two scenes.
    run.Clear(D3DCLEAR_STENCIL, 0, 1.0f, 1);
    run.Quad(4, 4, 8, 8, 0.5f, kBlue);
    Pixels expected = RectImage(kSize, kSize, 0, 0, 4, 4, kGreen, kRed);
    // The background of 0 marks pixels that the blue image leaves alone. The merge below takes its
    // nonzero pixels and keeps red and green elsewhere.
    const Pixels blue = RectImage(kSize, kSize, 4, 4, 8, 8, kBlue, 0);
    std::transform(expected.begin(), expected.end(), blue.begin(), expected.begin(),
                   [](const std::uint32_t pixel, const std::uint32_t over) { return over != 0 ? over : pixel; });
    // Must come before the count is checked, since the read ends the scene. Each quad has its own
    // BeginScene and EndScene, so the counter does not count those calls.
    EXPECT_EQ(DeviceRun::Read(target), expected);
    EXPECT_EQ(d3d9::GetSceneCount() - before, 1u) << "the clears and draws of one target, ended by the read";
}

// Each switch of target ends a scene; the driver slows down for good once it has allocated too
// many scenes ahead of its threads.
TEST_F(PendingClearTest, AFrameOfManyScenesKeepsFewQueuedAheadOfTheDriver) {
    DeviceRun run(*mD3d);
    IDirect3DSurface9* const targets[] = {run.Target(), run.Target()};
    constexpr int kSwitches = 100;
    // Counting is turned on before the starting values are taken. The checks then use differences
    // from those values.
    d3d9::SetGlCallCounting(true);
    const unsigned long scenes = d3d9::GetSceneCount();
    const unsigned long fences = d3d9::GetGlCallCount("FenceSync");
    const unsigned long waits = d3d9::GetGlCallCount("ClientWaitSync");
    for (int i = 0; i < kSwitches; ++i) {
        // The two targets alternate, so each pass really changes the target and ends the scene
        // before it.
        run.device->SetRenderTarget(0, targets[i % 2]);
        run.Quad(0, 0, kSize, kSize, 0.5f, kGreen);
    }
    // One fewer than the switches, because no switch follows the last quad to end its scene.
    EXPECT_GE(d3d9::GetSceneCount() - scenes, unsigned(kSwitches - 1));
    const unsigned long fenced = d3d9::GetGlCallCount("FenceSync") - fences;
    // With a fence every 8 scenes, 99 scenes give 12; at least 11 are asked for.
    EXPECT_GE(fenced, unsigned(kSwitches / 8 - 1)) << "a fence every few scenes";
    // The last two fences have no later ones to trigger their waits. With fewer than two fences
    // the unsigned subtraction wraps to a huge number, and the check fails.
    EXPECT_GE(d3d9::GetGlCallCount("ClientWaitSync") - waits, fenced - 2) << "each waited for two fences later";
}
