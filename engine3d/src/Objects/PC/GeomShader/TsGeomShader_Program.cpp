/*
 * Holds the HLSL programs that the mesh and surface shaders draw with, and the code that compiles,
 * binds and releases them and fills their constants. SetUpPrograms must run before a bind; it
 * compiles a kind once and links it into the gReady list, which ReleasePrograms walks to free the
 * ids and allow a later set-up. For each context, UpdateContextConstants only fills the caller's
 * mapping, and the caller uploads it. The program texts and the mapping structs must agree on
 * registers, which CheckMappings asserts.
 */
#include "TsGeomShader_Program.h"

#include "core/TsCore_Assert.h"
#include "core/TsCore_MathMatrix.h"
#include "core/TsCore_MathVec.h"
#include "kernel/TsHrdwRaster.h"
#include "managers/TsDpyManager.h"

#include <cstddef>
#include <cstring>

namespace ts::geomshader {

// Each choice is written as the blend p x (a - b) + b of its 0/1 flag p.
const char kVertexProgram[] = R"(float4x4 vpm;
float4 lCol[3];
float4 lDir[2];
float4 objColor[2];
float4 NrmTexCol_Condition;
struct VS_INPUT {
    float3 position : POSITION;
    float3 normal : NORMAL;
    float2 texCoord : TEXCOORD0;
    float4 colour : COLOR0;
};
struct VS_OUTPUT {
    float4 position : POSITION;
    float4 colour : COLOR0;
    float2 texCoord : TEXCOORD0;
    float depth : TEXCOORD1;
};
VS_OUTPUT main(VS_INPUT i) {
    VS_OUTPUT o;
    float t0 = max(dot(i.normal, lDir[0].xyz), 0.0);
    float t1 = max(dot(i.normal, lDir[1].xyz), 0.0);
    float4 light = float4(objColor[0].rgb * lCol[0].rgb + objColor[1].rgb * lCol[1].rgb * t0
                          + objColor[1].rgb * lCol[2].rgb * t1, 1.0);
    float4 white = float4(1.0, 1.0, 1.0, 1.0);
    float4 stream = NrmTexCol_Condition.z * (i.colour - white) + white;
    o.colour = NrmTexCol_Condition.x * (light * stream - stream) + stream;
    o.position = mul(vpm, float4(i.position, 1.0));
    o.texCoord = i.texCoord;
    o.depth = 2.0002 / (o.position.z + 1.0);
    return o;
}
)";

// The flag y picks the texture factor without a branch: at 1 it is texel x 1 + 0, the texel
// itself, and at 0 it is 0 + 1, so the vertex colour passes unchanged. The second output carries
// the depth value that the vertex program computed.
const char kPixelProgram[] = R"(float4 NrmTexCol_Condition;
sampler smpl : register(s0);
struct PS_OUTPUT {
    float4 colour : COLOR0;
    float4 depth : COLOR1;
};
PS_OUTPUT main(float4 colour : COLOR0, float2 texCoord : TEXCOORD0, float depth : TEXCOORD1) {
    PS_OUTPUT o;
    float y = NrmTexCol_Condition.y;
    float4 t = tex2D(smpl, texCoord) * y + (1.0 - y);
    o.colour = colour * t;
    o.depth = float4(depth, 0.0, 0.0, 0.0);
    return o;
}
)";

namespace {

// The pixel program's result where the draw has no texture: the stage reads (0, 0, 0, 1), which
// the flag y of 0 turns into a factor of 1, so the colour passes as it is, without the fetch.
const char kUntexturedPixelProgram[] = R"(struct PS_OUTPUT {
    float4 colour : COLOR0;
    float4 depth : COLOR1;
};
PS_OUTPUT main(float4 colour : COLOR0, float depth : TEXCOORD1) {
    PS_OUTPUT o;
    o.colour = colour;
    o.depth = float4(depth, 0.0, 0.0, 0.0);
    return o;
}
)";

// The kinds made since the display manager started.
Programs* gReady = nullptr;

Hrdw::ShaderId Compile(const std::uint8_t inKind, const char* const inText, const int inProfile) {
    return Hrdw::CreateShaderProgram(inKind | Hrdw::TS_HLSL, inText, std::uint32_t(std::strlen(inText)), inProfile,
                                     "main", nullptr);
}

// A failed check is reported; drawing goes on with the registers the programs use.
void CheckMappings(const Hrdw::ShaderId HLSLVS, const Hrdw::ShaderId HLSLPS) {
    TS_ASSERT(Hrdw_CheckMappingByName(HLSLVS, HLSLVSMapping, vpm, "vpm"));
    TS_ASSERT(Hrdw_CheckMappingByName(HLSLVS, HLSLVSMapping, lCol, "lCol"));
    TS_ASSERT(Hrdw_CheckMappingByName(HLSLVS, HLSLVSMapping, lDir, "lDir"));
    // The member oCol is called objColor in the program text, so a rename on either side must be
    // made here too.
    TS_ASSERT(Hrdw_CheckMappingByName(HLSLVS, HLSLVSMapping, oCol, "objColor"));
    // Three floats share one register: haveNormal is its x, haveTexCoord its y and haveCol its z.
    TS_ASSERT(Hrdw_CheckMappingByName(HLSLVS, HLSLVSMapping, haveNormal, "NrmTexCol_Condition"));
    TS_ASSERT(Hrdw_CheckMappingByName(HLSLVS, HLSLVSMapping, haveTexCoord, "NrmTexCol_Condition"));
    TS_ASSERT(Hrdw_CheckMappingByName(HLSLVS, HLSLVSMapping, haveCol, "NrmTexCol_Condition"));
    TS_ASSERT(Hrdw_CheckMappingByName(HLSLPS, HLSLPSMapping, haveNormal, "NrmTexCol_Condition"));
    TS_ASSERT(Hrdw_CheckMappingByName(HLSLPS, HLSLPSMapping, haveTexCoord, "NrmTexCol_Condition"));
    TS_ASSERT(Hrdw_CheckMappingByName(HLSLPS, HLSLPSMapping, haveCol, "NrmTexCol_Condition"));
}

} // namespace

const ProgramSource kGeometrySource = {kVertexProgram, kPixelProgram, CheckMappings, kUntexturedPixelProgram};

void SetUpPrograms(Programs* const ioPrograms) {
    if (ioPrograms->ready) {
        return;
    }
    const ProgramSource& source = ioPrograms->source;
    ioPrograms->ready = true;
    ioPrograms->vertex = Compile(Hrdw::TS_VERTEXSHADER, source.vertexText, Hrdw::PROFILE_VS_2_0);
    ioPrograms->pixel = Compile(Hrdw::TS_PIXELSHADER, source.pixelText, Hrdw::PROFILE_PS_2_0);
    // Without an untextured text the id of the full pixel program is used again, so
    // BindPixelProgram needs no special case.
    ioPrograms->untexturedPixel = source.untexturedPixelText != nullptr
                                      ? Compile(Hrdw::TS_PIXELSHADER, source.untexturedPixelText, Hrdw::PROFILE_PS_2_0)
                                      : ioPrograms->pixel;
    source.checkMappings(ioPrograms->vertex, ioPrograms->pixel);
    ioPrograms->nextReady = gReady;
    gReady = ioPrograms;
}

void ReleasePrograms() {
    while (gReady != nullptr) {
        Programs* const programs = gReady;
        gReady = programs->nextReady;
        Hrdw::ReleaseShaderProgram(programs->vertex);
        Hrdw::ReleaseShaderProgram(programs->pixel);
        // The two ids are the same where the kind has no untextured program, and releasing both
        // would release one program twice.
        if (programs->untexturedPixel != programs->pixel) {
            Hrdw::ReleaseShaderProgram(programs->untexturedPixel);
        }
        programs->vertex = Hrdw::SHADER_NULL_VERTEX;
        programs->pixel = Hrdw::SHADER_NULL_PIXEL;
        programs->untexturedPixel = Hrdw::SHADER_NULL_PIXEL;
        programs->ready = false;
        programs->nextReady = nullptr;
    }
}

void BindPrograms(const Programs& inPrograms, const bool inTextured) {
    Hrdw::SetShaderProgram(inPrograms.vertex);
    BindPixelProgram(inPrograms, inTextured);
}

void BindPixelProgram(const Programs& inPrograms, const bool inTextured) {
    Hrdw::SetShaderProgram(inTextured ? inPrograms.pixel : inPrograms.untexturedPixel);
}

// Vectors are rows here, so the offsets stand in row 3. For a 640 x 480 viewport, pixel (0, 0)
// gives (-1, 1), and pixel (640, 480) gives (640 x 2 / 640 - 1, 480 x -2 / 480 + 1) = (1, -1). z
// passes unchanged.
ts::math::Matrix PixelOrtho(const float inWidth, const float inHeight) {
    ts::math::Matrix ortho;
    ts::math::MatrixZero(&ortho);
    ortho.m[0][0] = 2.0f / inWidth;
    ortho.m[1][1] = -2.0f / inHeight;
    ortho.m[2][2] = 1.0f;
    ortho.m[3][0] = -1.0f;
    ortho.m[3][1] = 1.0f;
    ortho.m[3][3] = 1.0f;
    return ortho;
}

void UpdateContextConstants(HLSLVSMapping* const ioVS, const std::uint32_t inShaderFlags, const TsDpyContext& inDpyctxt,
                            const TsDpyContext::Context& inContext) {
    using namespace ts::math;
    const TsDpyContext::View& view = inDpyctxt.GetViews()[std::uint32_t(inContext.view)];
    const TsDpyContext::Light& light = inDpyctxt.GetLights()[std::uint32_t(inContext.light)];
    const Matrix& world = inDpyctxt.GetWorlds()[std::uint32_t(inContext.world)];

    Matrix vp;
    if ((inShaderFlags & SHF_PIXEL_ORTHO) != 0) {
        // In this mode world coordinates are pixels: view, projection and depth remap are left
        // out, and only the viewport's width and height count.
        vp = PixelOrtho(view.viewport[2], view.viewport[3]);
    } else {
        Matrix viewProj;
        MatrixMultiply(&viewProj, &view.view, &view.projection);
        MatrixMultiply(&vp, &viewProj, &DpyManager::GetDepthRemap());
    }
    MatrixMultiply(&ioVS->vpm, &world, &vp);

    Matrix axes;
    // The program's normals stay in object space, so the light vectors are brought there. Scale is
    // taken out of the world axes first, because a rigid inverse holds only for rotation and
    // translation.
    MatrixNormalizeAxes(&axes, &world);
    Matrix toObject;
    MatrixInverseRigid(&toObject, &axes);
    for (int i = 0; i < 2; ++i) {
        Vec3 local;
        Vec3TransformNormal(&local, &light.vector[i], &toObject);
        // The program takes the dot product of the normal and lDir, so the vector is turned round:
        // under an identity world, (0, -1, 0) becomes (0, 1, 0) and lights the faces whose normals
        // point along +y.
        local = -local;
        Vec3Normalize(&local, &local);
        ioVS->lDir[i] = Vec4(local.x, local.y, local.z, 0.0f);
    }
    // The program multiplies lCol[0] by oCol[0] with no direction, while lCol[1] and lCol[2] go
    // with lDir[0] and lDir[1].
    for (int i = 0; i < 3; ++i) {
        ioVS->lCol[i] = light.color[i];
    }
}

void SetTargetAndViewport(const TsDpyContext& inDpyctxt, const TsDpyContext::Context& inContext) {
    const TsDpyContext::View& view = inDpyctxt.GetViews()[std::uint32_t(inContext.view)];
    // The device draws the same pixels with or without the second target; it is left out of the
    // frames that do not read it, so that each pixel program has one output to fill.
    Hrdw::SetRaster(DpyManager::hwraster[inContext.target], DpyManager::KeepsDepthValues(), false);
    // Direct3D 9 resets the viewport to the whole target when render target 0 is set, so the
    // viewport has to follow the raster.
    Hrdw::SetViewPort(unsigned(view.viewport[0]), unsigned(view.viewport[1]), unsigned(view.viewport[2]),
                      unsigned(view.viewport[3]), 0.0f, 1.0f);
}

// The top byte is ignored and alpha is always 1. For 0x40FF8000, byte 0 gives 0, byte 1 gives 128
// / 255 = 0.502 and byte 2 gives 1, so the result is (0, 0.502, 1, 1).
ts::math::Vec4 ColorFromBytes(const std::uint32_t inColor) {
    return ts::math::Vec4(float(inColor & 0xFF) / 255.0f, float((inColor >> 8) & 0xFF) / 255.0f,
                          float((inColor >> 16) & 0xFF) / 255.0f, 1.0f);
}

} // namespace ts::geomshader
