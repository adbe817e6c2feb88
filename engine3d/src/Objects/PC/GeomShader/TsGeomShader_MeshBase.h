#pragma once
// What the mesh shaders hold alike: the mesh and one record a sub-mesh (its display state and
// hidden flag), the vertex declaration of the mesh's buffers, the shader flags, and the one
// allocation that holds the object and its records.

#include "TsGeomShader_MeshStreams.h"
#include "core/TsCore_Mem.h"
#include "objects/TsDpyObject.h"
#include "objects/TsDpyState.h"
#include "objects/TsShader.h"
#include "resources/TsMesh.h"
#include "resources/TsMeshDraw.h"

#include <cstdint>
#include <new>

namespace ts::geomshader {

template <typename Record> class MeshShaderBase : public TsDpyObjectOf<TsShader> {
public:
    ~MeshShaderBase() override {
        for (std::uint32_t i = 0; i < subMeshCpt; ++i) {
            records[i].~Record();
        }
        mesh->Release();
    }

    TsResource* GetResource() override { return mesh->GetMesh(); }
    std::uint32_t EnableFlags(const std::uint32_t inBits) override { return SetFlags(shaderFlags | inBits); }
    std::uint32_t DisableFlags(const std::uint32_t inBits) override { return SetFlags(shaderFlags & ~inBits); }
    std::uint32_t SetFlags(const std::uint32_t inBits) override {
        if (inBits != shaderFlags) {
            shaderFlags = inBits;
            for (std::uint32_t i = 0; i < subMeshCpt; ++i) {
                records[i].state.SetChangeMask(std::uint8_t(shaderFlags));
            }
        }
        return shaderFlags;
    }
    std::uint32_t GetFlags() const override { return shaderFlags; }
    bool Hide(const std::uint32_t inIndex) override { return SetHidden(inIndex, true); }
    bool Show(const std::uint32_t inIndex) override { return SetHidden(inIndex, false); }
    bool HideAll() override { return SetAllHidden(true); }
    bool ShowAll() override { return SetAllHidden(false); }
    DpyState_PC* GetDpyState(const std::uint32_t inIndex) override {
        return inIndex < subMeshCpt ? &records[inIndex].state : nullptr;
    }

protected:
    // The derived constructor constructs every record.
    MeshShaderBase(TsMesh* const inMesh, Record* const inRecords)
        : mesh(inMesh->GetDrawInterface()), records(inRecords), subMeshCpt(std::uint16_t(mesh->GetNbSubMeshes())) {
        mesh->AddRef();
        decl = BuildMeshDeclaration(*mesh->GetHrdwData(), &vertexFlags);
    }

    std::uint32_t shaderFlags = SHF_DEFAULT;
    TsMeshDraw* const mesh;
    Record* const records;
    const std::uint16_t subMeshCpt;
    // DVF_NORMAL, DVF_TEXCOORD and DVF_COLOR for the buffers the mesh has.
    std::uint8_t vertexFlags = 0;
    Hrdw::DeclId decl = 0;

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
};

// The shader of a mesh that has a display interface, its records after it in one block of the
// engine heap; null otherwise or without memory.
template <typename Shader, typename Record> Shader* NewMeshShader(TsMesh* const inMesh) {
    if (inMesh == nullptr || inMesh->GetDrawInterface() == nullptr) {
        return nullptr;
    }
    ZeroDummyStream();
    const std::size_t head = (sizeof(Shader) + alignof(Record) - 1) / alignof(Record) * alignof(Record);
    void* const block = ts::mem::AllocA(head + inMesh->GetNbSubMeshes() * sizeof(Record), 16, ts::mem::ALLOC_FLAGS_10);
    if (block == nullptr) {
        return nullptr;
    }
    Record* const records = reinterpret_cast<Record*>(static_cast<std::uint8_t*>(block) + head);
    return new (block) Shader(inMesh, records);
}

} // namespace ts::geomshader
