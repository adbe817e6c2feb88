#include "objects/TsGeomShader.h"

#include "TsGeomShader_MeshStreams.h"
#include "TsGeomShader_Program.h"
#include "core/TsCore_Assert.h"
#include "core/TsCore_Mem.h"
#include "d3d9/VertexDeclaration.h"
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

Programs gMeshPrograms;

struct SubMeshRecord {
    DpyState_PC state;
    Vec4 colors[4]; // A, B, C, D
    float spare = 0.0f;
    std::uint32_t index = 0;
    bool hidden = false;
};

bool SameColor(const Vec4& inA, const Vec4& inB) {
    return inA.x == inB.x && inA.y == inB.y && inA.z == inB.z && inA.w == inB.w;
}

class GeomShaderMesh final : public TsDpyObjectOf<TsShader> {
public:
    GeomShaderMesh(TsMesh* inMesh, SubMeshRecord* inRecords);
    ~GeomShaderMesh() override;

    bool Draw() override;

    TsResource* GetResource() override { return mesh->GetMesh(); }
    std::uint32_t EnableFlags(const std::uint32_t inBits) override { return SetFlags(shaderFlags | inBits); }
    std::uint32_t DisableFlags(const std::uint32_t inBits) override { return SetFlags(shaderFlags & ~inBits); }
    std::uint32_t SetFlags(std::uint32_t inBits) override;
    std::uint32_t GetFlags() const override { return shaderFlags; }
    bool Hide(const std::uint32_t inIndex) override { return SetHidden(inIndex, true); }
    bool Show(const std::uint32_t inIndex) override { return SetHidden(inIndex, false); }
    bool HideAll() override { return SetAllHidden(true); }
    bool ShowAll() override { return SetAllHidden(false); }
    DpyState_PC* GetDpyState(const std::uint32_t inIndex) override {
        return inIndex < subMeshCpt ? &records[inIndex].state : nullptr;
    }
    bool SetColorB(const std::uint32_t inIndex, const Vec4* const inColor) override {
        return SetColor(inIndex, 1, inColor);
    }
    bool SetColorC(const std::uint32_t inIndex, const Vec4* const inColor) override {
        return SetColor(inIndex, 2, inColor);
    }

private:
    bool SetHidden(const std::uint32_t inIndex, const bool inHidden) {
        if (inIndex >= subMeshCpt) {
            return false;
        }
        records[inIndex].hidden = inHidden;
        return true;
    }
    bool SetAllHidden(const bool inHidden) {
        for (std::uint32_t i = 0; i < subMeshCpt; ++i) {
            records[i].hidden = inHidden;
        }
        return true;
    }
    bool SetColor(const std::uint32_t inIndex, const int inSlot, const Vec4* const inColor) {
        if (inColor == nullptr || !mesh->IsLit() || inIndex >= subMeshCpt) {
            return false;
        }
        records[inIndex].colors[inSlot] = *inColor;
        return true;
    }
    std::uint8_t BuildDeclaration(const TsMeshDraw::HrdwData& inData);
    void InitSubMesh(SubMeshRecord* ioRecord, std::uint32_t inIndex, std::uint8_t inVertexFlags) const;
    void Begin();
    bool PrepareSubMesh(const SubMeshRecord& inRecord);

    std::uint32_t shaderFlags = SHF_DEFAULT;
    TsMeshDraw* const mesh;
    SubMeshRecord* const records;
    std::uint16_t subMeshCpt;
    Hrdw::DeclId decl = 0;
    HLSLVSMapping vs = {};
    HLSLPSMapping ps = {};
};

GeomShaderMesh::GeomShaderMesh(TsMesh* const inMesh, SubMeshRecord* const inRecords)
    : mesh(inMesh->GetDrawInterface()), records(inRecords), subMeshCpt(std::uint16_t(mesh->GetNbSubMeshes())) {
    SetUpPrograms(&gMeshPrograms);
    mesh->AddRef();
    const std::uint8_t vertexFlags = BuildDeclaration(*mesh->GetHrdwData());
    for (std::uint32_t i = 0; i < subMeshCpt; ++i) {
        InitSubMesh(new (&records[i]) SubMeshRecord, i, vertexFlags);
    }
    vs.haveNormal = (vertexFlags & DVF_NORMAL) != 0 ? 1.0f : 0.0f;
    vs.haveTexCoord = (vertexFlags & DVF_TEXCOORD) != 0 ? 1.0f : 0.0f;
    vs.haveCol = (vertexFlags & DVF_COLOR) != 0 ? 1.0f : 0.0f;
    ps.haveNormal = vs.haveNormal;
    ps.haveTexCoord = vs.haveTexCoord;
    ps.haveCol = vs.haveCol;
}

GeomShaderMesh::~GeomShaderMesh() {
    for (std::uint32_t i = 0; i < subMeshCpt; ++i) {
        records[i].~SubMeshRecord();
    }
    mesh->Release();
}

std::uint8_t GeomShaderMesh::BuildDeclaration(const TsMeshDraw::HrdwData& inData) {
    std::uint8_t flags = 0;
    Hrdw::BeginVertexDeclaration();
    Hrdw::AddToVertexDeclaration(0, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
    if (inData.vbNrm != 0) {
        Hrdw::AddToVertexDeclaration(1, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
        flags |= DVF_NORMAL;
    }
    if (inData.vbTex != 0) {
        Hrdw::AddToVertexDeclaration(2, 0, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0);
        flags |= DVF_TEXCOORD;
    }
    if (inData.vbCol != 0) {
        Hrdw::AddToVertexDeclaration(3, 0, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
        flags |= DVF_COLOR;
    }
    decl = Hrdw::EndVertexDeclaration();
    return flags;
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

std::uint32_t GeomShaderMesh::SetFlags(const std::uint32_t inBits) {
    if (inBits != shaderFlags) {
        shaderFlags = inBits;
        for (std::uint32_t i = 0; i < subMeshCpt; ++i) {
            records[i].state.SetChangeMask(std::uint8_t(shaderFlags));
        }
    }
    return shaderFlags;
}

void GeomShaderMesh::Begin() {
    BindPrograms(gMeshPrograms);
    Hrdw::InternalUpdatePixelMapping(0, 1, &ps.haveNormal);
    vs.oCol[0] = Vec4(1.0f, 1.0f, 1.0f, 1.0f);
    vs.oCol[1] = vs.oCol[0];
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
    if (textured != vs.haveTexCoord) {
        vs.haveTexCoord = textured;
        ps.haveTexCoord = textured;
        Hrdw::InternalUpdatePixelMapping(0, 1, &ps.haveNormal);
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
    for (std::int16_t e = chainHead; e >= 0; e = dpyctxt.GetChain()[std::uint32_t(e)].next) {
        const TsDpyContext::Context& context =
            dpyctxt.GetContexts()[std::uint32_t(dpyctxt.GetChain()[std::uint32_t(e)].context)];
        Begin();
        UpdateContextConstants(&vs, shaderFlags, dpyctxt, context);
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
    if (inMesh == nullptr || inMesh->GetDrawInterface() == nullptr) {
        return nullptr;
    }
    ZeroDummyStream();
    const std::uint32_t count = inMesh->GetNbSubMeshes();
    const std::size_t head =
        (sizeof(GeomShaderMesh) + alignof(SubMeshRecord) - 1) / alignof(SubMeshRecord) * alignof(SubMeshRecord);
    void* const block = ts::mem::AllocA(head + count * sizeof(SubMeshRecord), 16, ts::mem::ALLOC_FLAGS_10);
    if (block == nullptr) {
        return nullptr;
    }
    SubMeshRecord* const records = reinterpret_cast<SubMeshRecord*>(static_cast<std::uint8_t*>(block) + head);
    return new (block) GeomShaderMesh(inMesh, records);
}

} // namespace TsGeomShader_Mesh
