// Vertex registers changed between draws: along the shortcut path each draw reads a slot of its
// own, copied with no upload, and reads the values set before it whatever is set after it; indexed
// draws that differ in nothing else go to GL as one instanced draw.

#include "DeviceFixture.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

// A vertex stage of `registers` registers: register 0 places the unit square in clip space
// (x, y, width, height), the last is the colour.
std::vector<DWORD> PlacingStage(const int registers) {
    return ShaderStageCode(true, "#version 330\nlayout(std140) uniform ts_VertexConstants { vec4 r[" +
                                     std::to_string(registers) +
                                     "]; } ts_vc;\nin vec3 ts_in0_0;\nvec4 ts_Position;\nout vec4 ts_v_COLOR0;\n"
                                     "void ts_main() { ts_Position = vec4(ts_vc.r[0].xy + ts_in0_0.xy * ts_vc.r[0].zw, "
                                     "0.5, 1.0); ts_v_COLOR0 = ts_vc.r[" +
                                     std::to_string(registers - 1) + "]; }\n");
}

// Distinct opaque colours, exact in 8 bits.
std::uint32_t ColourOf(const int draw) {
    return 0xFF000000u | std::uint32_t((draw * 37) % 256) << 16 | std::uint32_t((draw * 11) % 256) << 8 |
           std::uint32_t(draw % 256);
}

class RegisterSlotTest : public DeviceFixture {
protected:
    void SetUp() override {
        DeviceFixture::SetUp();
        MakeTarget(kColumns, 2);
        BindVertices({{0.0f, 0.0f, 0.0f, 0}, {1.0f, 0.0f, 0.0f, 0}, {0.0f, 1.0f, 0.0f, 0},
                      {1.0f, 0.0f, 0.0f, 0}, {1.0f, 1.0f, 0.0f, 0}, {0.0f, 1.0f, 0.0f, 0}});
        ASSERT_EQ(mDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
    }
    void TearDown() override {
        if (mIndices != nullptr) {
            mIndices->Release();
        }
        ReleaseShaders(mStages);
        d3d9::SetGlCallCounting(false);
        DeviceFixture::TearDown();
    }
    IDirect3DVertexShader9* Stage(const int registers) {
        IDirect3DVertexShader9* stage = nullptr;
        EXPECT_EQ(mDevice->CreateVertexShader(PlacingStage(registers).data(), &stage), D3D_OK);
        mStages.push_back(stage);
        return stage;
    }
    // The two triangles of the vertices, as indices.
    void BindIndices() {
        ASSERT_EQ(mDevice->CreateIndexBuffer(6 * sizeof(WORD), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                             &mIndices, nullptr),
                  D3D_OK);
        void* data = nullptr;
        ASSERT_EQ(mIndices->Lock(0, 0, &data, 0), D3D_OK);
        const WORD indices[6] = {0, 1, 2, 3, 4, 5};
        std::memcpy(data, indices, sizeof(indices));
        ASSERT_EQ(mIndices->Unlock(), D3D_OK);
        ASSERT_EQ(mDevice->SetIndices(mIndices), D3D_OK);
    }
    // Draw `draw` colours column draw % kColumns through the stage.
    void DrawColumn(IDirect3DVertexShader9* const stage, const int registers, const int draw, const bool indexed = false) {
        const float column = float(draw % kColumns);
        const float place[4] = {-1.0f + 2.0f * column / kColumns, -1.0f, 2.0f / kColumns, 2.0f};
        const std::uint32_t colour = ColourOf(draw);
        const float rgba[4] = {float(colour >> 16 & 0xFF) / 255.0f, float(colour >> 8 & 0xFF) / 255.0f,
                               float(colour & 0xFF) / 255.0f, 1.0f};
        EXPECT_EQ(mDevice->SetVertexShader(stage), D3D_OK);
        EXPECT_EQ(mDevice->SetVertexShaderConstantF(0, place, 1), D3D_OK);
        EXPECT_EQ(mDevice->SetVertexShaderConstantF(UINT(registers - 1), rgba, 1), D3D_OK);
        EXPECT_EQ(indexed ? mDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 6, 0, 2)
                          : mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2),
                  D3D_OK);
    }
    // Both rows of the target: each column the colour of the last draw there.
    static std::vector<std::uint32_t> Expected(const int draws) {
        std::vector<std::uint32_t> pixels(2 * kColumns);
        for (int draw = draws - kColumns; draw < draws; ++draw) {
            pixels[draw % kColumns] = pixels[kColumns + draw % kColumns] = ColourOf(draw);
        }
        return pixels;
    }
    static unsigned long Uploads() {
        return d3d9::GetGlCallCount("BufferSubData") + d3d9::GetGlCallCount("BufferData");
    }

    static unsigned long Draws() {
        return d3d9::GetGlCallCount("DrawElementsInstancedBaseVertexBaseInstance") +
               d3d9::GetGlCallCount("DrawElementsBaseVertex");
    }

    static constexpr int kColumns = 32;
    std::vector<IUnknown*> mStages;
    IDirect3DIndexBuffer9* mIndices = nullptr;
};

} // namespace

TEST_F(RegisterSlotTest, EachDrawReadsTheRegistersSetBeforeItWithNoUpload) {
    // A window holds 16 slots of the whole register file, thousands of two registers.
    IDirect3DVertexShader9* const two = Stage(2);
    IDirect3DVertexShader9* const whole = Stage(256);
    ASSERT_EQ(mDevice->BeginScene(), D3D_OK);
    DrawColumn(two, 2, 0);
    d3d9::SetGlCallCounting(true);
    const unsigned long uploads = Uploads();
    const unsigned long windows = d3d9::GetGlCallCount("BindBuffersRange");
    // More draws of the whole file than a window holds, with the small program between them.
    for (int draw = 0; draw < kColumns + 8; ++draw) {
        DrawColumn(draw % 2 == 0 ? whole : two, draw % 2 == 0 ? 256 : 2, draw);
    }
    ASSERT_EQ(mDevice->EndScene(), D3D_OK);
    EXPECT_EQ(Uploads(), uploads);
    const unsigned long moves = d3d9::GetGlCallCount("BindBuffersRange") - windows;
    EXPECT_GE(moves, 1u);
    EXPECT_LE(moves, 2u);
    EXPECT_EQ(ReadTarget(), Expected(kColumns + 8));
}

TEST_F(RegisterSlotTest, TheRingComesRoundOnlyOverWhatTheDriverHasDrawn) {
    // Draws reading the whole register file fill the ring in about a thousand draws.
    constexpr int kRegisters = 256;
    constexpr int kDraws = 2500;
    IDirect3DVertexShader9* const whole = Stage(kRegisters);
    d3d9::SetGlCallCounting(true);
    const unsigned long waits = d3d9::GetGlCallCount("ClientWaitSync");
    ASSERT_EQ(mDevice->BeginScene(), D3D_OK);
    for (int draw = 0; draw < kDraws; ++draw) {
        DrawColumn(whole, kRegisters, draw);
    }
    ASSERT_EQ(mDevice->EndScene(), D3D_OK);
    EXPECT_GT(d3d9::GetGlCallCount("ClientWaitSync"), waits);
    EXPECT_EQ(ReadTarget(), Expected(kDraws));
}

TEST_F(RegisterSlotTest, ThePlainPathDrawsTheSameAfterTheShortcuts) {
    IDirect3DVertexShader9* const six = Stage(6);
    ASSERT_EQ(mDevice->BeginScene(), D3D_OK);
    for (int draw = 0; draw < kColumns; ++draw) {
        d3d9::SetDrawShortcuts(draw % 2 == 0);
        DrawColumn(six, 6, draw);
    }
    ASSERT_EQ(mDevice->EndScene(), D3D_OK);
    EXPECT_EQ(ReadTarget(), Expected(kColumns));
}

TEST_F(RegisterSlotTest, IndexedDrawsThatDifferInTheirRegistersAloneAreOneGlDraw) {
    BindIndices();
    IDirect3DVertexShader9* const two = Stage(2);
    IDirect3DVertexShader9* const whole = Stage(256);
    // Between the draws of each row: what leaves GL's draw as it was joins the run, the rest parts it.
    struct Case {
        const char* what;
        IDirect3DVertexShader9* stage;
        int registers;
        std::function<void(int draw)> between;
        // GL draws of the kColumns.
        unsigned long fewestDraws;
        unsigned long mostDraws;
    };
    const Case cases[] = {
        {"nothing", two, 2, [](int) {}, 1, 1},
        {"states set to what they were", two, 2,
         [this](int) {
             EXPECT_EQ(mDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW), D3D_OK);
             EXPECT_EQ(mDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
         },
         1, 1},
        {"a state changed every eighth draw", two, 2,
         [this](int draw) {
             EXPECT_EQ(mDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, draw / 8 % 2 == 0 ? FALSE : TRUE), D3D_OK);
         },
         4, 4},
        {"an index buffer lock", two, 2,
         [this](int) {
             void* data = nullptr;
             ASSERT_EQ(mIndices->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
             ASSERT_EQ(mIndices->Unlock(), D3D_OK);
         },
         kColumns, kColumns},
        // Sixteen slots a window, the first partly used: the run ends where the window moves on.
        {"the whole register file", whole, 256, [](int) {}, 2, 3},
    };
    d3d9::SetGlCallCounting(true);
    for (const Case& c : cases) {
        ASSERT_EQ(mDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE), D3D_OK);
        ASSERT_EQ(mDevice->BeginScene(), D3D_OK);
        const unsigned long draws = Draws();
        for (int draw = 0; draw < kColumns; ++draw) {
            c.between(draw);
            DrawColumn(c.stage, c.registers, draw + 1, true);
        }
        ASSERT_EQ(mDevice->EndScene(), D3D_OK);
        EXPECT_GE(Draws() - draws, c.fewestDraws) << c.what;
        EXPECT_LE(Draws() - draws, c.mostDraws) << c.what;
        EXPECT_EQ(ReadTarget(), Expected(kColumns + 1)) << c.what;
    }
}
