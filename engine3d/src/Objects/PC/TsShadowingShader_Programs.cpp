/*
 * Holds the shader programs, vertex declarations and scratch vectors of the shadow casters in one
 * global set with a use count. The first Acquire makes the set, later ones only raise the count,
 * and the Release that brings it to zero frees and clears it. GetShadowingShared does not count,
 * so its result is good only between an Acquire and the matching Release. The count is a plain
 * integer without a lock, so these calls must not run on several threads at once.
 */
#include "TsShadowingShader_Programs.h"

#include "core/TsCore_Assert.h"
#include "core/TsCore_Mem.h"

#include <initializer_list>
#include <new>

namespace ts::dpy {

namespace {

// The engine uploads its matrix row by row, while HLSL by default takes each register as a column.
// The program thus sees the transpose, and mul(vpm, position) equals the engine's row vector times
// matrix.
const char kVsVolume[] = R"(float4x4 vpm : register(c0);
float4 main(float4 position : POSITION) : POSITION {
    return mul(vpm, position);
}
)";

// The colour has no effect in the normal pass, where DrawVolume turns off all colour writes.
const char kPsVolume[] = R"(float4 main() : COLOR {
    return float4(0.0, 0.0, 0.0, 1.0);
}
)";

const char kVsDebug[] = R"(float4x4 vpm : register(c0);
float4 color : register(c4);
struct VS_OUTPUT { float4 position : POSITION; float4 color : COLOR0; };
VS_OUTPUT main(float4 position : POSITION) {
    VS_OUTPUT o;
    o.position = mul(vpm, position);
    o.color = color;
    return o;
}
)";

const char kPsDebug[] = R"(float4 main(float4 color : COLOR0) : COLOR {
    return color;
}
)";

// The coordinate is positive where the surface turns away from the light. The small pull toward
// the viewer keeps the face in front of the caster's own depth.
const char kVsCorrectionDir[] = R"(float4x4 vpm : register(c0);
float3 lightInvDir : register(c4);
struct VS_OUTPUT { float4 position : POSITION; float side : TEXCOORD0; };
VS_OUTPUT main(float3 position : POSITION, float3 normal : NORMAL) {
    VS_OUTPUT o;
    o.position = mul(vpm, float4(position, 1.0));
    o.position.z -= 0.0005;
    o.side = -dot(normal, lightInvDir);
    return o;
}
)";

// The direction to the light differs per vertex, so it is worked out here. With the light at (0,
// 0, 10), a vertex at the origin and a normal of (0, 0, 1), side is -1: lit, and cut away by the
// pixel program.
const char kVsCorrectionPoint[] = R"(float4x4 vpm : register(c0);
float3 lightPos : register(c4);
struct VS_OUTPUT { float4 position : POSITION; float side : TEXCOORD0; };
VS_OUTPUT main(float3 position : POSITION, float3 normal : NORMAL) {
    VS_OUTPUT o;
    o.position = mul(vpm, float4(position, 1.0));
    o.position.z -= 0.0005;
    o.side = -dot(normal, normalize(lightPos - position));
    return o;
}
)";

// A negative side discards the pixel, and with it the stencil count, so just the part turned from
// the light is counted. The pixels that remain write alpha 0.
const char kPsCorrection[] = R"(float4 main(float side : TEXCOORD0) : COLOR {
    clip(side);
    return float4(0.0, 0.0, 0.0, 0.0);
}
)";

// Device declaration values.
enum : int {
    DECLTYPE_FLOAT3 = 2,
    DECLTYPE_FLOAT4 = 3,
    DECLUSAGE_POSITION = 0,
    DECLUSAGE_NORMAL = 3,
};

ShadowingShared gShared = {};
// Acquire calls not yet released; the set is filled while this is above zero.
std::uint32_t gInstances = 0;

// The size must be the sizeof of the text array: it includes the closing zero, which the
// subtraction drops. A pointer's size would cut the text short.
Hrdw::ShaderId Compile(const std::uint8_t inKind, const char* const inText, const std::size_t inSize) {
    const int profile = inKind == Hrdw::TS_VERTEXSHADER ? Hrdw::PROFILE_VS_2_0 : Hrdw::PROFILE_PS_2_0;
    return Hrdw::CreateShaderProgram(inKind | Hrdw::TS_HLSL, inText, std::uint32_t(inSize - 1), profile, "main",
                                     nullptr);
}

// Checks the mapping structs of the header against the compiled programs. In HLSLVSMappingDBG,
// color follows 16 floats, or 64 bytes, which at 16 bytes a register is c4.
void CheckMappings() {
    const Hrdw::ShaderId HLSLVS = gShared.vsVolume;
    const Hrdw::ShaderId HLSLVSDBG = gShared.vsDebug;
    const Hrdw::ShaderId HLSLVSCorrectionDirLight = gShared.vsCorrectionDir;
    const Hrdw::ShaderId HLSLVSCorrectionPointLight = gShared.vsCorrectionPoint;
    // The reports quote these expressions as they stand.
    // clang-format off
    TS_ASSERT(Hrdw_CheckMappingByName(HLSLVS,HLSLVSMapping ,vpm ,"vpm"));
    TS_ASSERT(Hrdw_CheckMappingByName(HLSLVSDBG,HLSLVSMappingDBG ,vpm ,"vpm"));
    TS_ASSERT(Hrdw_CheckMappingByName(HLSLVSDBG,HLSLVSMappingDBG ,color ,"color"));
    TS_ASSERT(Hrdw_CheckMappingByName(HLSLVSCorrectionDirLight,HLSLVSMappingCorrection ,vpm ,"vpm"));
    TS_ASSERT(Hrdw_CheckMappingByName(HLSLVSCorrectionPointLight,HLSLVSMappingCorrection ,vpm ,"vpm"));
    TS_ASSERT(Hrdw_CheckMappingByName(HLSLVSCorrectionDirLight,HLSLVSMappingCorrection ,lightInvDir,"lightInvDir"));
    // The point program's lightPos shares c4 with lightInvDir, so it is checked against that
    // field.
    TS_ASSERT(Hrdw_CheckMappingByName(HLSLVSCorrectionPointLight,HLSLVSMappingCorrection ,lightInvDir,"lightPos"));
    // clang-format on
}

// Built by placement new in engine memory, so it must go back through DeleteScratch and not
// through delete. A failed allocation gives null, which Fit later turns into a failed build.
template <typename T> ts::sysvector<T>* NewScratch() {
    void* const block = ts::mem::AllocA(sizeof(ts::sysvector<T>), 16, ts::mem::ALLOC_FLAGS_STL);
    return block != nullptr ? new (block) ts::sysvector<T>(ts::mem::ALLOC_FLAGS_STL) : nullptr;
}

template <typename T> void DeleteScratch(ts::sysvector<T>* const inScratch) {
    if (inScratch != nullptr) {
        inScratch->~sysvector();
        ts::mem::Free(inScratch);
    }
}

} // namespace

ShadowingShared& AcquireShadowingShared() {
    // The first call sees 0 and goes on to build; the second sees 1 and returns the finished set.
    if (gInstances++ > 0) {
        return gShared;
    }
    gShared.vsVolume = Compile(Hrdw::TS_VERTEXSHADER, kVsVolume, sizeof(kVsVolume));
    gShared.psVolume = Compile(Hrdw::TS_PIXELSHADER, kPsVolume, sizeof(kPsVolume));
    gShared.vsDebug = Compile(Hrdw::TS_VERTEXSHADER, kVsDebug, sizeof(kVsDebug));
    gShared.psDebug = Compile(Hrdw::TS_PIXELSHADER, kPsDebug, sizeof(kPsDebug));
    gShared.vsCorrectionDir = Compile(Hrdw::TS_VERTEXSHADER, kVsCorrectionDir, sizeof(kVsCorrectionDir));
    gShared.vsCorrectionPoint = Compile(Hrdw::TS_VERTEXSHADER, kVsCorrectionPoint, sizeof(kVsCorrectionPoint));
    gShared.psCorrection = Compile(Hrdw::TS_PIXELSHADER, kPsCorrection, sizeof(kPsCorrection));
    CheckMappings();

    Hrdw::BeginVertexDeclaration();
    Hrdw::AddToVertexDeclaration(0, 0, DECLTYPE_FLOAT4, DECLUSAGE_POSITION, 0);
    gShared.declVolume = Hrdw::EndVertexDeclaration();
    Hrdw::BeginVertexDeclaration();
    Hrdw::AddToVertexDeclaration(0, 0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0);
    // The normal starts after three 4-byte floats, at byte 12, and ends at 24, the stride of a
    // correction vertex.
    Hrdw::AddToVertexDeclaration(0, 12, DECLTYPE_FLOAT3, DECLUSAGE_NORMAL, 0);
    gShared.declCorrection = Hrdw::EndVertexDeclaration();

    gShared.vtxLit = NewScratch<std::uint8_t>();
    gShared.faceFlags = NewScratch<std::uint8_t>();
    gShared.correction = NewScratch<ShadowCorrectionVertex>();
    gShared.volume = NewScratch<ts::math::Vec4>();
    return gShared;
}

ShadowingShared& GetShadowingShared() {
    return gShared;
}

void ReleaseShadowingShared() {
    TS_ASSERT(gInstances > 0);
    // Zero is tested before the decrement, because the unsigned count would otherwise wrap to its
    // largest value.
    if (gInstances == 0 || --gInstances > 0) {
        return;
    }
    for (const Hrdw::ShaderId id : {gShared.vsVolume, gShared.psVolume, gShared.vsDebug, gShared.psDebug,
                                    gShared.vsCorrectionDir, gShared.vsCorrectionPoint, gShared.psCorrection}) {
        Hrdw::ReleaseShaderProgram(id);
    }
    DeleteScratch(gShared.vtxLit);
    DeleteScratch(gShared.faceFlags);
    DeleteScratch(gShared.correction);
    DeleteScratch(gShared.volume);
    // Drops the freed ids and pointers, so the next Acquire starts from an empty set.
    gShared = {};
}

} // namespace ts::dpy
