/*
 * Creates and destroys mesh instances from a loaded image and owns the scratch arrays that
 * skinning shares. An image passes CheckFormat and TranslateRsc, GetInstanceMode says whether it
 * may be shared, and CreateInstanceObject then builds the instance with its variable-sized tables
 * in one allocation. DestroyInstanceObject shuts the instance before deleting it.
 */
#include "TsMesh_Base.h"

#include "core/TsCore_Mem.h"
#include "managers/TsRscManager.h"

MeshFactory::MeshFactory() : locScratch(ts::mem::ALLOC_FLAGS_STL), nrmScratch(ts::mem::ALLOC_FLAGS_STL) {}

// The arrays start empty and grow in UpdateBeforeDraw to the largest mesh skinned so far.
bool MeshFactory::Init() {
    locScratch.clear();
    nrmScratch.clear();
    return true;
}

void MeshFactory::Shut() {
    locScratch.free();
    nrmScratch.free();
}

bool MeshFactory::CheckFormat(const void* const inImage, const std::uint32_t inBSize) const {
    return ts::rsc::CheckImageHeader(inImage, inBSize, ts::rsc::kMeshFormat);
}

// The offsets stay offsets: every count, index and offset is checked once, here.
bool MeshFactory::TranslateRsc(void* const inImage, const std::uint32_t inBSize) {
    return ts::rsc::CheckMeshImage(inImage, inBSize);
}

// Deformable meshes write into their image (bone indices), so each instance owns one.
std::uint32_t MeshFactory::GetInstanceMode(const void* const inImage, std::uint32_t /*inBSize*/) const {
    const auto& header = *static_cast<const ts::rsc::MeshHeader*>(inImage);
    return (header.flags & (ts::rsc::MESH_MORPHABLE | ts::rsc::MESH_SKINNABLE)) != 0 ? MODE_FIRST_OWNS : MODE_SHARED;
}

TsResource* MeshFactory::GetInterface(RscInstHeader* const inInst) const {
    // The cast goes down to the full instance type first, so the compiler can adjust the pointer
    // to the TsMesh part.
    return static_cast<TsMesh*>(static_cast<TsMeshBase*>(inInst));
}

// The instance carries its bitmap table and its shadow vertex copy behind it.
RscInstHeader* MeshFactory::CreateInstanceObject(const Desc* const inDesc, void* const inImage,
                                                 const std::uint32_t inBSize) {
    const auto& header = *static_cast<const ts::rsc::MeshHeader*>(inImage);
    const ts::rsc::MeshShadow* const shadow =
        (header.flags & ts::rsc::MESH_SHADOWING) != 0
            ? ts::rsc::ImageAt<ts::rsc::MeshShadow>(inImage, inBSize, header.shdProcess)
            : nullptr;
    // One bitmap pointer per submesh: with 8-byte pointers, 3 submeshes take 24 bytes. A mesh
    // without a shadow record adds nothing for the vertex copy.
    const std::size_t tableBSize = std::size_t(header.subMeshCpt) * sizeof(TsBitmap*);
    const std::size_t shadowBSize = shadow != nullptr ? shadow->vtxCpt * sizeof(ts::rsc::MeshShadowVertex) : 0;
    void* const block = ts::mem::AllocA(sizeof(TsMeshBase) + tableBSize + shadowBSize, 16, ts::mem::ALLOC_FLAGS_10);
    if (block == nullptr) {
        return nullptr;
    }
    TsMeshBase* const inst = ts::ConstructInPlace<TsMeshBase>(block);
    InitInstanceObject(inst, inDesc, inImage, inBSize);
    // Init receives the address just past the object, where the tables reserved above begin.
    inst->Init(static_cast<std::uint8_t*>(block) + sizeof(TsMeshBase));
    return inst;
}

void MeshFactory::DestroyInstanceObject(const Desc* /*inDesc*/, RscInstHeader* const inInst) {
    static_cast<TsMeshBase*>(inInst)->Shut();
    DeleteInstanceObject<TsMeshBase>(inInst);
}

TsMesh* TsMesh::Create(const RscUID inUID) {
    RscFactory* const factory = RscManager::FindFactory(kClassUID);
    // The result is null when no factory is registered for the mesh class.
    return factory != nullptr ? static_cast<TsMesh*>(factory->CreateInstance(inUID)) : nullptr;
}

RscFactory* TsMesh::CreateFactory() {
    return ts::NewRscFactory<MeshFactory>();
}
