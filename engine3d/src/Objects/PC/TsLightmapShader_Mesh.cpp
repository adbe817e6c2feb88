/*
 * Draws a mesh with its texture multiplied by its vertex color, each sub-mesh either opaque or
 * multiplied into the frame. Construction builds one record per sub-mesh and derives the shader
 * flags from the vertex format. Draw then walks the chain of display contexts, and for each one
 * uploads constants, binds target and streams, and draws the records that are not hidden. The
 * register blocks are members that mirror what was last uploaded, so a sub-mesh rewrites the
 * texture flag just when it differs.
 */
#include "objects/TsLightmapShader.h"

#include "GeomShader/TsGeomShader_MeshBase.h"
#include "GeomShader/TsGeomShader_MeshStreams.h"
#include "GeomShader/TsGeomShader_Program.h"
#include "core/TsCore_Assert.h"
#include "core/TsCore_Mem.h"
#include "kernel/TsHrdwShader.h"
#include "kernel/TsHrdwStream.h"
#include "managers/TsDpyManager.h"
#include "objects/TsDpyState.h"
#include "resources/TsMesh.h"
#include "resources/TsMeshDraw.h"

#include <new>

namespace {

using ts::math::Vec4;

// Blend mode 13 (multiply by the frame) and blend mode 2 (opaque); the zero fields keep their values.
constexpr std::uint32_t kModeMultiply = 0x3A000;
// This is 2 * 0x2000 for the blend mode plus 0x20000 for source alpha; the multiply value is 13 *
// 0x2000 plus the same 0x20000.
constexpr std::uint32_t kModeOpaque = 0x24000;

// Vertex registers 0-4.
struct HLSLVSMapping {
    ts::math::Matrix vpm;
    // TexCol_Condition: 1.0 or 0.0 flags.
    float haveTexCoord;
    float haveCol;
    // Fills the register up to four floats, since uploads copy whole registers. Draw sends five
    // from the start of the struct, so its layout must match the program's.
    float unused[2];
};
// Pixel register 0.
struct HLSLPSMapping {
    float haveTexCoord;
    float haveCol;
    float unused[2];
};

// With the color flag at 0 the vertex color is replaced by white, so the pixel program's product
// leaves the texture unchanged.
const char kVertexProgram[] = R"(float4x4 vpm : register(c0);
float4 TexCol_Condition : register(c4);
struct VS_OUTPUT {
    float4 position : POSITION;
    float4 color : COLOR0;
    float2 texCoord : TEXCOORD0;
    float depth : TEXCOORD1;
};
VS_OUTPUT main(float3 position : POSITION, float3 normal : NORMAL, float2 texCoord : TEXCOORD0,
               float4 color : COLOR0) {
    VS_OUTPUT o;
    o.position = mul(vpm, float4(position, 1.0));
    o.color = TexCol_Condition.y * color + (1.0 - TexCol_Condition.y) * float4(1.0, 1.0, 1.0, 1.0);
    o.texCoord = texCoord;
    o.depth = 2.0002 / (o.position.z + 1.0);
    return o;
}
)";

// With the texture flag at 0 the texel counts as 1 and the vertex color remains. The second output
// sends the interpolated depth value to color target 1.
const char kPixelProgram[] = R"(float4 TexCol_Condition : register(c0);
sampler smpl : register(s0);
struct PS_OUTPUT { float4 color : COLOR0; float4 depth : COLOR1; };
PS_OUTPUT main(float4 color : COLOR0, float2 texCoord : TEXCOORD0, float depth : TEXCOORD1) {
    PS_OUTPUT o;
    float4 t = tex2D(smpl, texCoord) * TexCol_Condition.x + (1.0 - TexCol_Condition.x);
    o.color = color * t;
    o.depth = float4(depth, 0.0, 0.0, 0.0);
    return o;
}
)";

void CheckMappings(const Hrdw::ShaderId HLSLVS, const Hrdw::ShaderId HLSLPS) {
    // The reports quote these expressions as they stand.
    // clang-format off
    TS_ASSERT(Hrdw_CheckMappingByName(HLSLVS,HLSLVSMapping,vpm,"vpm"));
    TS_ASSERT(Hrdw_CheckMappingByName(HLSLVS,HLSLVSMapping,haveTexCoord,"TexCol_Condition"));
    // Both flags are checked against one name because they are the x and y of a single register.
    TS_ASSERT(Hrdw_CheckMappingByName(HLSLVS,HLSLVSMapping,haveCol,"TexCol_Condition"));
    TS_ASSERT(Hrdw_CheckMappingByName(HLSLPS,HLSLPSMapping,haveTexCoord,"TexCol_Condition"));
    TS_ASSERT(Hrdw_CheckMappingByName(HLSLPS,HLSLPSMapping,haveCol,"TexCol_Condition"));
    // clang-format on
}

const ts::geomshader::ProgramSource kSource = {kVertexProgram, kPixelProgram, CheckMappings};
// One pair of programs serves all the meshes of this shader; each constructor passes it to
// SetUpPrograms before a Draw can bind it.
ts::geomshader::Programs gPrograms{kSource};

struct SubMeshRecord {
    DpyState_PC state;
    std::uint32_t index = 0;
    bool hidden = false;
};

class LightmapShaderMesh final : public ts::geomshader::MeshShaderBase<SubMeshRecord> {
public:
    LightmapShaderMesh(TsMesh* inMesh, SubMeshRecord* inRecords);

    bool Draw() override;

    // Changes the blend mode and its alpha source and leaves the record's other mode fields alone.
    // An index past the last sub-mesh gives false.
    bool SetMultiply(const std::uint32_t inIndex, const bool inOn) {
        if (inIndex >= subMeshCpt) {
            return false;
        }
        records[inIndex].state.SetMode(inOn ? kModeMultiply : kModeOpaque);
        return true;
    }

private:
    void InitSubMesh(SubMeshRecord* ioRecord, std::uint32_t inIndex, std::uint8_t inVertexFlags) const;
    void PrepareSubMesh(const SubMeshRecord& inRecord);

    HLSLVSMapping vs = {};
    HLSLPSMapping ps = {};
};

LightmapShaderMesh::LightmapShaderMesh(TsMesh* const inMesh, SubMeshRecord* const inRecords)
    : MeshShaderBase(inMesh, inRecords) {
    ts::geomshader::SetUpPrograms(&gPrograms);
    for (std::uint32_t i = 0; i < subMeshCpt; ++i) {
        // Placement new constructs the record in memory that is already there, and must come
        // before InitSubMesh writes to it.
        InitSubMesh(new (&records[i]) SubMeshRecord, i, vertexFlags);
    }
    // The flags are floats because the programs use them as factors, not as conditions.
    vs.haveTexCoord = (vertexFlags & DVF_TEXCOORD) != 0 ? 1.0f : 0.0f;
    vs.haveCol = (vertexFlags & DVF_COLOR) != 0 ? 1.0f : 0.0f;
    ps.haveTexCoord = vs.haveTexCoord;
    ps.haveCol = vs.haveCol;
}

void LightmapShaderMesh::InitSubMesh(SubMeshRecord* const ioRecord, const std::uint32_t inIndex,
                                     const std::uint8_t inVertexFlags) const {
    ts::rsc::MeshSubMesh desc = {};
    mesh->GetSubMesh(&desc, inIndex);
    ioRecord->index = inIndex;
    ts::geomshader::InitSubMeshState(&ioRecord->state, desc, shaderFlags, inVertexFlags);
}

// Applies the record's state, then compares its texture flag with the one last uploaded. This
// relies on Draw having sent both blocks before the first sub-mesh.
void LightmapShaderMesh::PrepareSubMesh(const SubMeshRecord& inRecord) {
    inRecord.state.Activate();
    const float textured = inRecord.state.IsTextured() ? 1.0f : 0.0f;
    if (textured != vs.haveTexCoord) {
        vs.haveTexCoord = textured;
        ps.haveTexCoord = textured;
        Hrdw::InternalUpdatePixelMapping(0, 1, &ps.haveTexCoord);
        // Register 4 alone is sent again; the matrix in registers 0 to 3 still holds for this
        // context.
        Hrdw::InternalUpdateVertexMapping(4, 1, &vs.haveTexCoord);
    }
}

bool LightmapShaderMesh::Draw() {
    mesh->UpdateBeforeDraw();
    TS_ASSERT(chainHead >= 0);
    const TsDpyContext& dpyctxt = *DpyManager::GetContext();
    const TsMeshDraw::HrdwData& data = *mesh->GetHrdwData();
    for (std::int16_t e = chainHead; e >= 0; e = dpyctxt.GetChain()[std::uint32_t(e)].next) {
        const TsDpyContext::Context& context =
            dpyctxt.GetContexts()[std::uint32_t(dpyctxt.GetChain()[std::uint32_t(e)].context)];
        ts::geomshader::BindPrograms(gPrograms);
        // Sends the flags as the last sub-mesh left them. Other programs may have used these
        // registers since, and PrepareSubMesh can skip an upload only if the device really holds
        // the member values.
        Hrdw::InternalUpdatePixelMapping(0, 1, &ps.haveTexCoord);
        // The geometry shaders' context step gives vpm; no light enters here.
        ts::geomshader::HLSLVSMapping contextConstants = {};
        ts::geomshader::UpdateContextConstants(&contextConstants, shaderFlags, dpyctxt, context);
        vs.vpm = contextConstants.vpm;
        Hrdw::InternalUpdateVertexMapping(0, 5, &vs.vpm.m[0][0]);
        ts::geomshader::SetTargetAndViewport(dpyctxt, context);
        ts::geomshader::BindMeshStreams(decl, data);
        for (std::uint32_t i = 0; i < subMeshCpt; ++i) {
            if (!records[i].hidden) {
                PrepareSubMesh(records[i]);
                ts::geomshader::DrawStripGroup(*mesh, records[i].index);
            }
        }
    }
    return true;
}

} // namespace

namespace TsLightmapShader_Mesh {

TsShader* Create(TsResource* const inResource) {
    // The class test is what makes the static_cast below valid; a null or foreign resource yields
    // no shader.
    if (inResource == nullptr || inResource->GetClassUID() != TsMesh::kClassUID) {
        return nullptr;
    }
    return ts::geomshader::NewMeshShader<LightmapShaderMesh, SubMeshRecord>(static_cast<TsMesh*>(inResource));
}

bool SetMultiply(TsShader* const inShader, const std::uint32_t inIndex, const bool inOn) {
    // The cast gives null for a null pointer and for another kind of shader, and both end as
    // false.
    auto* const shader = dynamic_cast<LightmapShaderMesh*>(inShader);
    return shader != nullptr && shader->SetMultiply(inIndex, inOn);
}

} // namespace TsLightmapShader_Mesh
