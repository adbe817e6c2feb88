/*
 * Draws a mesh through the shared geometry programs, once for each entry of the object's context
 * chain. Each sub-mesh has a record with its display state, colours and hidden flag, which the
 * setters change and Draw reads. The members vs and ps mirror the shader constants on the device,
 * so a sub-mesh uploads colours and flags only when they differ from what was set before it. That
 * holds only if Begin runs first for each chain entry, putting programs and constants in a known
 * state.
 */
#include "objects/TsGeomShader.h"

#include "TsGeomShader_MeshBase.h"
#include "TsGeomShader_MeshStreams.h"
#include "TsGeomShader_Program.h"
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

using namespace ts::geomshader;
using ts::math::Vec4;

Programs gMeshPrograms{kGeometrySource};

// Lives in raw memory behind the shader object: the derived constructor builds each record in
// place and the base destructor destroys it. Of the four colours, only slots 1 and 2 reach the
// programs.
struct SubMeshRecord {
    DpyState_PC state;
    Vec4 colors[4]; // A, B, C, D
    float spare = 0.0f;
    std::uint32_t index = 0;
    bool hidden = false;
};

// Exact comparison is enough, since it only has to tell whether a new upload is needed; a NaN
// component counts as different and costs one more upload.
bool SameColor(const Vec4& inA, const Vec4& inB) {
    return inA.x == inB.x && inA.y == inB.y && inA.z == inB.z && inA.w == inB.w;
}

class GeomShaderMesh final : public MeshShaderBase<SubMeshRecord> {
public:
    GeomShaderMesh(TsMesh* inMesh, SubMeshRecord* inRecords);

    bool Draw() override;

    bool SetColorB(const std::uint32_t inIndex, const Vec4* const inColor) override {
        return SetColor(inIndex, 1, inColor);
    }
    bool SetColorC(const std::uint32_t inIndex, const Vec4* const inColor) override {
        return SetColor(inIndex, 2, inColor);
    }

private:
    bool SetColor(const std::uint32_t inIndex, const int inSlot, const Vec4* const inColor) {
        // Unlit meshes refuse colours, so their records keep the white that InitSubMesh gave them.
        if (inColor == nullptr || !mesh->IsLit() || inIndex >= subMeshCpt) {
            return false;
        }
        records[inIndex].colors[inSlot] = *inColor;
        return true;
    }
    void InitSubMesh(SubMeshRecord* ioRecord, std::uint32_t inIndex, std::uint8_t inVertexFlags) const;
    void Begin();
    bool PrepareSubMesh(const SubMeshRecord& inRecord);

    HLSLVSMapping vs = {};
    HLSLPSMapping ps = {};
};

GeomShaderMesh::GeomShaderMesh(TsMesh* const inMesh, SubMeshRecord* const inRecords)
    : MeshShaderBase(inMesh, inRecords) {
    SetUpPrograms(&gMeshPrograms);
    for (std::uint32_t i = 0; i < subMeshCpt; ++i) {
        // vertexFlags is ready here because the base constructor has already built the
        // declaration.
        InitSubMesh(new (&records[i]) SubMeshRecord, i, vertexFlags);
    }
    vs.haveNormal = (vertexFlags & DVF_NORMAL) != 0 ? 1.0f : 0.0f;
    vs.haveTexCoord = (vertexFlags & DVF_TEXCOORD) != 0 ? 1.0f : 0.0f;
    vs.haveCol = (vertexFlags & DVF_COLOR) != 0 ? 1.0f : 0.0f;
    ps.haveNormal = vs.haveNormal;
    ps.haveTexCoord = vs.haveTexCoord;
    ps.haveCol = vs.haveCol;
}

void GeomShaderMesh::InitSubMesh(SubMeshRecord* const ioRecord, const std::uint32_t inIndex,
                                 const std::uint8_t inVertexFlags) const {
    ts::rsc::MeshSubMesh desc = {};
    mesh->GetSubMesh(&desc, inIndex);
    ioRecord->index = inIndex;
    InitSubMeshState(&ioRecord->state, desc, shaderFlags, inVertexFlags);
    for (int c = 0; c < 4; ++c) {
        ioRecord->colors[c] = mesh->IsLit() ? ColorFromBytes(desc.colors[c]) : Vec4(1.0f, 1.0f, 1.0f, 1.0f);
    }
}

void GeomShaderMesh::Begin() {
    BindPrograms(gMeshPrograms, ps.haveTexCoord != 0.0f);
    Hrdw::InternalUpdatePixelMapping(0, 1, &ps.haveNormal);
    vs.oCol[0] = Vec4(1.0f, 1.0f, 1.0f, 1.0f);
    vs.oCol[1] = vs.oCol[0];
    // Three registers from 9 on: the two oCol vectors and then the flags, read straight on from
    // oCol[0], so the member order of HLSLVSMapping matters.
    Hrdw::InternalUpdateVertexMapping(kColorRegister, kColorRegisterCount, &vs.oCol[0].x);
}

bool GeomShaderMesh::PrepareSubMesh(const SubMeshRecord& inRecord) {
    inRecord.state.Activate();
    bool changed = false;
    const auto assign = [&changed](Vec4* const ioTarget, const Vec4& inValue) {
        if (!SameColor(*ioTarget, inValue)) {
            *ioTarget = inValue;
            changed = true;
        }
    };
    if (mesh->IsLit()) {
        assign(&vs.oCol[0], inRecord.colors[1]);
        assign(&vs.oCol[1], inRecord.colors[2]);
    } else if (vs.haveCol == 0.0f) {
        assign(&vs.oCol[1], inRecord.colors[2]);
    }
    const float textured = inRecord.state.IsTextured() ? 1.0f : 0.0f;
    // The program is switched only on a change: with vs.haveTexCoord at 1 and sub-meshes that are
    // textured, textured and plain, the switch happens once, at the third.
    if (textured != vs.haveTexCoord) {
        vs.haveTexCoord = textured;
        ps.haveTexCoord = textured;
        Hrdw::InternalUpdatePixelMapping(0, 1, &ps.haveNormal);
        BindPixelProgram(gMeshPrograms, textured != 0.0f);
        // The flag also sits in the last of the vertex registers uploaded below.
        changed = true;
    }
    if (changed) {
        Hrdw::InternalUpdateVertexMapping(kColorRegister, kColorRegisterCount, &vs.oCol[0].x);
    }
    return true;
}

bool GeomShaderMesh::Draw() {
    mesh->UpdateBeforeDraw();
    TS_ASSERT(chainHead >= 0);
    const TsDpyContext& dpyctxt = *DpyManager::GetContext();
    const TsMeshDraw::HrdwData& data = *mesh->GetHrdwData();
    // Chain entries are linked by index, and a negative next ends the walk.
    for (std::int16_t e = chainHead; e >= 0; e = dpyctxt.GetChain()[std::uint32_t(e)].next) {
        const TsDpyContext::Context& context =
            dpyctxt.GetContexts()[std::uint32_t(dpyctxt.GetChain()[std::uint32_t(e)].context)];
        Begin();
        UpdateContextConstants(&vs, shaderFlags, dpyctxt, context);
        // Must follow UpdateContextConstants, which has just filled vpm, lCol and lDir in vs.
        Hrdw::InternalUpdateVertexMapping(0, 12, &vs.vpm.m[0][0]);
        SetTargetAndViewport(dpyctxt, context);
        BindMeshStreams(decl, data);
        for (std::uint32_t i = 0; i < subMeshCpt; ++i) {
            if (!records[i].hidden && PrepareSubMesh(records[i])) {
                DrawStripGroup(*mesh, records[i].index);
            }
        }
    }
    return true;
}

} // namespace

namespace TsGeomShader_Mesh {

TsShader* Create(TsMesh* const inMesh) {
    return NewMeshShader<GeomShaderMesh, SubMeshRecord>(inMesh);
}

} // namespace TsGeomShader_Mesh
