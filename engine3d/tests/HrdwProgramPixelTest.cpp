// The device's conventions that need programs, through the hardware layer: two render targets
// written by one pixel program, the alpha test on a pixel program's alpha, and a register file
// shared by the programs of a stage.

#include "HrdwFixture.h"

#include "kernel/TsHrdwShader.h"
#include "kernel/TsHrdwState.h"
#include "kernel/TsHrdwStream.h"
#include "kernel/TsHrdwTools.h"
#include "src/Kernel/PC/TsHrdw_Raster.h"

#include <cstring>

namespace {

class HrdwProgramPixelTest : public HrdwFixture {
protected:
    // Builds a program from HLSL text with entry point main; the kind picks the 2.0 profile of its
    // stage. The check expects ids from 2 up, so a lower one fails here, before a draw depends on
    // it.
    Hrdw::ShaderId Compile(const std::uint8_t kind, const char* const text) {
        const int profile = kind == Hrdw::TS_VERTEXSHADER ? Hrdw::PROFILE_VS_2_0 : Hrdw::PROFILE_PS_2_0;
        const Hrdw::ShaderId id = Hrdw::CreateShaderProgram(kind | Hrdw::TS_HLSL, text,
                                                            std::uint32_t(std::strlen(text)), profile, "main", nullptr);
        EXPECT_GE(id, 2);
        return id;
    }

    // A 4 x 4 raster with depth, cleared to black and bound with its second target.
    Hrdw::RasterId BeginOnRaster() {
        // The second target comes only with depth, hence the 24 depth bits even though the depth
        // test is off.
        const Hrdw::RasterId id = Hrdw::CreateRaster(4, 4, 32, 24, true);
        EXPECT_TRUE(Hrdw::SetRaster(id, true, false));
        Hrdw::SetDefaultStates();
        Hrdw::SetRenderState(Hrdw::RS_ZENABLE, 0);
        Hrdw::SetRenderState(Hrdw::RS_CULLMODE, 0);
        Hrdw::ClearRaster(Hrdw::CLEAR_COLOR | Hrdw::CLEAR_DEPTH, 0xFF000000, 1.0f);
        EXPECT_TRUE(Hrdw::BeginScene());
        return id;
    }

    // Takes the tool quad's vertices but binds the test's own programs in place of the copy
    // programs. Stream and programs stay bound afterwards, so a test can change a constant and
    // call DrawCopyQuad again by itself.
    void DrawPlainQuad(const Hrdw::ShaderId vertex, const Hrdw::ShaderId pixel) {
        Hrdw::tools::SetCopyStream(false);
        ASSERT_TRUE(Hrdw::SetShaderProgram(vertex));
        ASSERT_TRUE(Hrdw::SetShaderProgram(pixel));
        Hrdw::tools::DrawCopyQuad();
    }
};

// The fixed register c3 ties this text to SetVertexShaderConstantF(3, ...). The position passes
// through untransformed, so the quad's vertices must already be in clip space.
const char kVertexColour[] = R"(float4 colour : register(c3);
struct VS_OUTPUT { float4 position : POSITION; float4 colour : COLOR0; };
VS_OUTPUT main(float3 position : POSITION) {
    VS_OUTPUT o;
    o.position = float4(position, 1.0);
    o.colour = colour;
    return o;
}
)";

// The same constant, read by another program.
const char kVertexColourScaled[] = R"(float4 colour : register(c3);
struct VS_OUTPUT { float4 position : POSITION; float4 colour : COLOR0; };
VS_OUTPUT main(float3 position : POSITION) {
    VS_OUTPUT o;
    o.position = float4(position, 1.0);
    o.colour = colour * 0.5;
    return o;
}
)";

const char kPixelPass[] = R"(float4 main(float4 colour : COLOR0) : COLOR {
    return colour;
}
)";

const char kPixelTwoTargets[] = R"(float4 second : register(c1);
struct PS_OUTPUT { float4 first : COLOR0; float4 second : COLOR1; };
PS_OUTPUT main(float4 colour : COLOR0) {
    PS_OUTPUT o;
    o.first = colour;
    o.second = second;
    return o;
}
)";

// Reads one pixel of the second target, whose surface is held in depthSurf. Rows are Pitch bytes
// apart, which may be more than width x 4, so the offset is y * Pitch + x * 4.
std::uint32_t ReadSecond(const Hrdw::RasterId id, const int x, const int y) {
    IDirect3DSurface9* const surface = Hrdw::GetRaster(id)->depthSurf;
    D3DLOCKED_RECT locked = {};
    EXPECT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
    surface->UnlockRect();
    return pixel;
}

} // namespace

TEST_F(HrdwProgramPixelTest, OnePixelProgramWritesBothTargets) {
    InitWindowed();
    const Hrdw::ShaderId vertex = Compile(Hrdw::TS_VERTEXSHADER, kVertexColour);
    const Hrdw::ShaderId pixel = Compile(Hrdw::TS_PIXELSHADER, kPixelTwoTargets);
    const Hrdw::RasterId id = BeginOnRaster();
    // Red goes to the first target through the vertex program and blue to the second through c1,
    // so swapped or shared outputs would show in the reads.
    const float colour[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    const float second[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    ASSERT_TRUE(Hrdw::SetVertexShaderConstantF(3, colour, 1));
    ASSERT_TRUE(Hrdw::SetPixelShaderConstantF(1, second, 1));
    DrawPlainQuad(vertex, pixel);
    Hrdw::EndScene();
    // Index 5 in a 4-wide raster is the pixel at (1, 1), the same one ReadSecond fetches.
    EXPECT_EQ(ReadPixels(id)[5], 0xFFFF0000u);
    EXPECT_EQ(ReadSecond(id, 1, 1), 0xFF0000FFu);
}

TEST_F(HrdwProgramPixelTest, TheAlphaTestActsOnThePixelProgramsAlpha) {
    InitWindowed();
    const Hrdw::ShaderId vertex = Compile(Hrdw::TS_VERTEXSHADER, kVertexColour);
    const Hrdw::ShaderId pixel = Compile(Hrdw::TS_PIXELSHADER, kPixelPass);
    const Hrdw::RasterId id = BeginOnRaster();
    Hrdw::SetRenderState(Hrdw::RS_ALPHATESTENABLE, 1);
    // Greater than 136, as the frame effects ask.
    Hrdw::SetRenderState(Hrdw::RS_ALPHAFUNC, 4);
    Hrdw::SetRenderState(Hrdw::RS_ALPHAREF, 136);
    // 136/255 equals the reference, so a strict greater-than rejects the pixel and the black of
    // the clear stays. 137/255 below passes and is written as 0x89 in the alpha byte.
    const float below[4] = {0.0f, 1.0f, 0.0f, 136.0f / 255.0f};
    ASSERT_TRUE(Hrdw::SetVertexShaderConstantF(3, below, 1));
    DrawPlainQuad(vertex, pixel);
    EXPECT_EQ(ReadPixels(id)[0], 0xFF000000u);
    const float above[4] = {0.0f, 1.0f, 0.0f, 137.0f / 255.0f};
    ASSERT_TRUE(Hrdw::SetVertexShaderConstantF(3, above, 1));
    Hrdw::tools::DrawCopyQuad();
    Hrdw::EndScene();
    EXPECT_EQ(ReadPixels(id)[0], 0x8900FF00u);
}

TEST_F(HrdwProgramPixelTest, AConstantSetBeforeAProgramChangeStaysSet) {
    InitWindowed();
    const Hrdw::ShaderId first = Compile(Hrdw::TS_VERTEXSHADER, kVertexColour);
    const Hrdw::ShaderId second = Compile(Hrdw::TS_VERTEXSHADER, kVertexColourScaled);
    const Hrdw::ShaderId pixel = Compile(Hrdw::TS_PIXELSHADER, kPixelPass);
    const Hrdw::RasterId id = BeginOnRaster();
    const float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // c3 is written once, before either vertex program is bound, and not again before the second
    // draw. Setting it again would hide a loss at the program change.
    ASSERT_TRUE(Hrdw::SetVertexShaderConstantF(3, colour, 1));
    DrawPlainQuad(first, pixel);
    EXPECT_EQ(ReadPixels(id)[0], 0xFFFFFFFFu);
    DrawPlainQuad(second, pixel);
    Hrdw::EndScene();
    const std::uint32_t pixel0 = ReadPixels(id)[0];
    // Half of 255 is 127.5, so 127 and 128 are both acceptable roundings, and alpha is halved like
    // the colours.
    EXPECT_NEAR(int(pixel0 & 0xFF), 128, 1);
    EXPECT_NEAR(int((pixel0 >> 24) & 0xFF), 128, 1);
}
