// Two stencil-counting draws of the same triangles, one culling each facing, reach GL as one draw
// without culling while the draw shortcuts are on; the stencil they leave is the same either way,
// and a pair that anything else comes between, or that writes colour, is drawn as two.

#include "DeviceFixture.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

// A vertex stage moving the positions by its register 0, and a pixel stage passing white.
std::vector<DWORD> StageCode(const bool vertex) {
    const std::string text =
        vertex
            ? "#version 330\nlayout(std140) uniform ts_VertexConstants { vec4 r[1]; } ts_vc;\nin vec3 ts_in0_0;\n"
              "vec4 ts_Position;\nvoid ts_main() { ts_Position = vec4(ts_in0_0 + ts_vc.r[0].xyz, 1.0); }\n"
            : "#version 330\nlayout(location = 0) out vec4 ts_o_COLOR0;\nvoid ts_main() { ts_o_COLOR0 = vec4(1.0); }\n";
    return ShaderStageCode(vertex, text);
}

constexpr UINT kSize = 16;
constexpr UINT kVolumeTriangles = 6;
// Where the stencil holds 1, 2 and 255 (one below zero), after the volume.
constexpr std::uint32_t kOne = 0xFF0000FF;
constexpr std::uint32_t kTwo = 0xFF00FF00;
constexpr std::uint32_t kBelowZero = 0xFFFF0000;
constexpr DWORD kShownCounts[] = {1, 2, 255};

class StencilPassMergeTest : public DeviceFixture {
protected:
    void SetUp() override {
        DeviceFixture::SetUp();
        MakeTarget(kSize, kSize, D3DFMT_A8R8G8B8, true);
        ASSERT_EQ(mDevice->CreateVertexShader(StageCode(true).data(), &mVertexShader), D3D_OK);
        ASSERT_EQ(mDevice->CreatePixelShader(StageCode(false).data(), &mPixelShader), D3D_OK);
        d3d9::SetGlCallCounting(true);
    }

    // A new vertex buffer with the volume's triangles and the quads showing the counts.
    void MakeVolume() {
        // Faces turned towards the viewer over x 0..8 and 2..6, turned away over 4..12, in the
        // order front, back, front, so that a merged draw mixes them; then one quad a count shown.
        std::vector<ColourVertex> vertices = Quad(0.0f, 2.0f, 8.0f, 14.0f, 0.5f, 0xFFFFFFFF);
        const std::vector<ColourVertex> away = Quad(4.0f, 2.0f, 12.0f, 14.0f, 0.5f, 0xFFFFFFFF);
        vertices.insert(vertices.end(), away.rbegin(), away.rend());
        const std::vector<ColourVertex> again = Quad(2.0f, 2.0f, 6.0f, 14.0f, 0.5f, 0xFFFFFFFF);
        vertices.insert(vertices.end(), again.begin(), again.end());
        for (const std::uint32_t colour : {kOne, kTwo, kBelowZero}) {
            const std::vector<ColourVertex> shown = Quad(0.0f, 0.0f, kSize, kSize, 0.5f, colour);
            vertices.insert(vertices.end(), shown.begin(), shown.end());
        }
        BindVertices(vertices);
    }

    void TearDown() override {
        ReleaseShaders({mVertexShader, mPixelShader});
        if (mTexture2 != nullptr) {
            mTexture2->Release();
        }
        DeviceFixture::TearDown();
    }

    struct Pair {
        DWORD colourWrites = 0;
        DWORD firstPass = D3DSTENCILOP_DECR;
        DWORD secondCull = D3DCULL_CCW;
        UINT secondTriangles = kVolumeTriangles;
        std::function<void()> between = nullptr;
    };

    void SetState(const D3DRENDERSTATETYPE state, const DWORD value) {
        ASSERT_EQ(mDevice->SetRenderState(state, value), D3D_OK);
    }

    // The volume's pair, as the engine draws it.
    void DrawPair(const Pair& pair) {
        SetState(D3DRS_ZWRITEENABLE, FALSE);
        SetState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        SetState(D3DRS_COLORWRITEENABLE, pair.colourWrites);
        SetState(D3DRS_STENCILENABLE, TRUE);
        SetState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
        SetState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
        SetState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
        ASSERT_EQ(mDevice->SetVertexShader(mVertexShader), D3D_OK);
        ASSERT_EQ(mDevice->SetPixelShader(mPixelShader), D3D_OK);
        const float origin[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        ASSERT_EQ(mDevice->SetVertexShaderConstantF(0, origin, 1), D3D_OK);
        SetState(D3DRS_CULLMODE, D3DCULL_CW);
        SetState(D3DRS_STENCILPASS, pair.firstPass);
        EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, kVolumeTriangles), D3D_OK);
        if (pair.between) {
            pair.between();
        }
        SetState(D3DRS_CULLMODE, pair.secondCull);
        SetState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
        EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, pair.secondTriangles), D3D_OK);
    }

    // Each count of kShownCounts in its colour where the stencil holds it, black elsewhere.
    void ShowCounts() {
        ASSERT_EQ(mDevice->SetVertexShader(nullptr), D3D_OK);
        ASSERT_EQ(mDevice->SetPixelShader(nullptr), D3D_OK);
        SetState(D3DRS_COLORWRITEENABLE, 0xF);
        SetState(D3DRS_CULLMODE, D3DCULL_NONE);
        SetState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
        SetState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
        for (UINT shown = 0; shown < 3; ++shown) {
            SetState(D3DRS_STENCILREF, kShownCounts[shown]);
            EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, kVolumeTriangles * 3 + shown * 6, 2), D3D_OK);
        }
    }

    struct Result {
        std::vector<std::uint32_t> image;
        unsigned long draws;
    };

    Result Draw(const Pair& pair, const bool shortcuts) {
        MakeVolume();
        d3d9::SetDrawShortcuts(shortcuts);
        EXPECT_EQ(mDevice->BeginScene(), D3D_OK);
        EXPECT_EQ(
            mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0),
            D3D_OK);
        const unsigned long before = d3d9::GetGlDrawCount();
        DrawPair(pair);
        // Sends a held draw.
        EXPECT_EQ(mDevice->SetTexture(0, nullptr), D3D_OK);
        const unsigned long draws = d3d9::GetGlDrawCount() - before;
        ShowCounts();
        EXPECT_EQ(mDevice->EndScene(), D3D_OK);
        return {ReadTarget(), draws};
    }

    // The counts of the volume as set up: 1, 2, 1, 0, 255 and 0 in columns 0, 2, 4, 6, 8 and 12 on.
    static std::vector<std::uint32_t> Counted() {
        std::vector<std::uint32_t> image(kSize * kSize, 0xFF000000);
        for (UINT y = 2; y < 14; ++y) {
            for (UINT x = 0; x < 12; ++x) {
                image[y * kSize + x] = x < 2 || (x >= 4 && x < 6) ? kOne
                                       : x < 6                    ? kTwo
                                       : x < 8                    ? 0xFF000000
                                                                  : kBelowZero;
            }
        }
        return image;
    }

    IDirect3DVertexShader9* mVertexShader = nullptr;
    IDirect3DPixelShader9* mPixelShader = nullptr;
    IDirect3DTexture9* mTexture2 = nullptr;
};

TEST_F(StencilPassMergeTest, PairsAreOneDrawOnlyWhenNothingElseComesBetween) {
    const float moved[4] = {0.25f, 0.0f, 0.0f, 0.0f};
    struct Case {
        const char* name;
        Pair pair;
        unsigned long draws;
        bool counted;
    };
    const Case cases[] = {
        {"only the culling and the stencil op flip", {}, 1, true},
        {"a register the draws do not read",
         {.between = [&] { mDevice->SetVertexShaderConstantF(4, moved, 1); }},
         1,
         true},
        {"a register they read", {.between = [&] { mDevice->SetVertexShaderConstantF(0, moved, 1); }}, 2, false},
        {"another state", {.between = [&] { mDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS); }}, 2, true},
        {"a texture",
         {.between =
              [&] {
                  if (mTexture2 == nullptr) {
                      ASSERT_EQ(
                          mDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &mTexture2, nullptr),
                          D3D_OK);
                  }
                  mDevice->SetTexture(0, mTexture2);
                  mDevice->SetTexture(0, nullptr);
              }},
         2,
         true},
        {"the triangles rewritten",
         {.between =
              [&] {
                  // The third quad moves right by 8 pixels.
                  void* data = nullptr;
                  ASSERT_EQ(mVertices->Lock(12 * sizeof(ColourVertex), 6 * sizeof(ColourVertex), &data, 0), D3D_OK);
                  for (ColourVertex* v = static_cast<ColourVertex*>(data); v != static_cast<ColourVertex*>(data) + 6;
                       ++v) {
                      v->x += 1.0f;
                  }
                  ASSERT_EQ(mVertices->Unlock(), D3D_OK);
              }},
         2,
         false},
        {"colour writes on", {.colourWrites = D3DCOLORWRITEENABLE_ALPHA}, 2, true},
        {"a saturating decrement", {.firstPass = D3DSTENCILOP_DECRSAT}, 2, false},
        {"the same culling twice", {.secondCull = D3DCULL_CW}, 2, false},
        {"fewer triangles second", {.secondTriangles = 4}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result plain = Draw(c.pair, false);
        const Result shortcut = Draw(c.pair, true);
        EXPECT_EQ(plain.draws, 2u);
        EXPECT_EQ(shortcut.draws, c.draws);
        EXPECT_TRUE(shortcut.image == plain.image);
        if (c.counted) {
            EXPECT_TRUE(shortcut.image == Counted());
        }
    }
}

// After the first pair GL's state is the merged draw's already: the next pair changes none of it.
TEST_F(StencilPassMergeTest, TheNextPairSetsNoFacingStateAgain) {
    const char* const facingCalls[] = {"Enable", "Disable", "CullFace", "StencilOp", "StencilOpSeparate"};
    const auto facingCount = [&] {
        unsigned long count = 0;
        for (const char* const function : facingCalls) {
            count += d3d9::GetGlCallCount(function);
        }
        return count;
    };
    MakeVolume();
    ASSERT_EQ(mDevice->BeginScene(), D3D_OK);
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0),
              D3D_OK);
    DrawPair({});
    const unsigned long draws = d3d9::GetGlDrawCount();
    const unsigned long facing = facingCount();
    DrawPair({});
    ASSERT_EQ(mDevice->SetTexture(0, nullptr), D3D_OK);
    EXPECT_EQ(d3d9::GetGlDrawCount(), draws + 1);
    EXPECT_EQ(facingCount(), facing);
    ShowCounts();
    ASSERT_EQ(mDevice->EndScene(), D3D_OK);
    // Twice the volume: every count doubled, and 255 + 255 wraps to 254, shown by none.
    std::vector<std::uint32_t> expected(kSize * kSize, 0xFF000000);
    for (UINT y = 2; y < 14; ++y) {
        for (UINT x = 0; x < 6; ++x) {
            expected[y * kSize + x] = x < 2 || x >= 4 ? kTwo : 0xFF000000;
        }
    }
    EXPECT_TRUE(ReadTarget() == expected);
}

} // namespace
