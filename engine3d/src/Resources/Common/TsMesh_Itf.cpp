/*
 * Implements the two interfaces of a mesh, TsMesh for its owner and TsMeshDraw for the renderer,
 * as thin forwards to the one TsMeshBase object behind both. Most calls read the image header or
 * pass straight on to the morph, skin and deform code. The process masks tie the two sides
 * together: callers set what is available, mapping a skeleton or setting a morph target sets what
 * is requested, and UpdateProcess combines them for the UpdateBeforeDraw that follows.
 */
#include "TsMesh_Base.h"

#include "core/TsLibC_Memory.h"

using ts::rsc::MeshSubMesh;

namespace {

// The downcast is unchecked, so it holds only for interfaces that are part of a TsMeshBase. The
// overloads for the other interface and for const rely on the same rule.
TsMeshBase& BaseOf(TsMesh* const inItf) {
    return *static_cast<TsMeshBase*>(inItf);
}
const TsMeshBase& BaseOf(const TsMesh* const inItf) {
    return *static_cast<const TsMeshBase*>(inItf);
}
TsMeshBase& BaseOf(TsMeshDraw* const inItf) {
    return *static_cast<TsMeshBase*>(inItf);
}
const TsMeshBase& BaseOf(const TsMeshDraw* const inItf) {
    return *static_cast<const TsMeshBase*>(inItf);
}

// Returns null for an index past the end, so with 3 submeshes the index 3 is refused. The getters
// below turn that null into 0 or false.
const MeshSubMesh* SubMeshOf(const TsMeshBase& inBase, const std::uint32_t inIndex) {
    if (inIndex >= inBase.hdr().subMeshCpt) {
        return nullptr;
    }
    return inBase.At<const MeshSubMesh>(inBase.hdr().subMeshA, inBase.hdr().subMeshCpt) + inIndex;
}

} // namespace

TsMeshDraw* TsMesh::GetDrawInterface() {
    return &BaseOf(this);
}

// The pointer leads into the mesh header itself, not to a copy, so it must not outlive the mesh.
const ts::math::Sphere3* TsMesh::GetBoundingSphere() const {
    return &BaseOf(this).hdr().bound;
}

std::uint32_t TsMesh::GetInfo() const {
    return BaseOf(this).hdr().info;
}

std::uint32_t TsMesh::GetNbSubMeshes() const {
    return BaseOf(this).hdr().subMeshCpt;
}

// An index out of range gives 0, which a caller cannot tell from a submesh whose code is 0.
std::uint32_t TsMesh::GetSubMeshCode(const std::uint32_t inIndex) const {
    const MeshSubMesh* const subMesh = SubMeshOf(BaseOf(this), inIndex);
    return subMesh != nullptr ? subMesh->code : 0;
}

RscUID TsMesh::GetSubMeshBitmapUID(const std::uint32_t inIndex) const {
    const MeshSubMesh* const subMesh = SubMeshOf(BaseOf(this), inIndex);
    return subMesh != nullptr ? subMesh->bitmapUID : 0;
}

void TsMesh::LoadSubMeshBitmaps() {
    BaseOf(this).LoadSubMeshBitmaps();
}

void TsMesh::ReleaseSubMeshBitmaps() {
    BaseOf(this).ReleaseSubMeshBitmaps();
}

bool TsMesh::IsLit() const {
    return BaseOf(this).HasFlag(ts::rsc::MESH_LIT);
}

bool TsMesh::IsMorphable() const {
    return BaseOf(this).HasFlag(ts::rsc::MESH_MORPHABLE);
}

bool TsMesh::IsSkinnable() const {
    return BaseOf(this).HasFlag(ts::rsc::MESH_SKINNABLE);
}

bool TsMesh::IsNrmSkinned() const {
    return BaseOf(this).HasFlag(ts::rsc::MESH_NRM_SKINNED);
}

bool TsMesh::IsShadowing() const {
    return BaseOf(this).HasFlag(ts::rsc::MESH_SHADOWING);
}

bool TsMesh::IsCullInverted() const {
    return BaseOf(this).HasFlag(ts::rsc::MESH_CULL_INVERTED);
}

// Only the available bits change here. The active ones stay as they are until the next
// UpdateProcess.
void TsMesh::EnableProcess(const std::uint32_t inBits) {
    BaseOf(this).availableMask |= inBits;
}

void TsMesh::DisableProcess(const std::uint32_t inBits) {
    BaseOf(this).availableMask &= ~inBits;
}

// Replaces the whole mask, where EnableProcess and DisableProcess touch just the given bits.
void TsMesh::SetProcess(const std::uint32_t inMask) {
    BaseOf(this).availableMask = inMask;
}

std::uint32_t TsMesh::GetProcess() const {
    return BaseOf(this).availableMask;
}

// A step runs only if it is both requested and available: requested 0b011 with available 0b001
// leaves 0b001. The result replaces the previous active mask, so this has to come after changes to
// either mask and before UpdateBeforeDraw, which clears it.
void TsMesh::UpdateProcess() {
    TsMeshBase& base = BaseOf(this);
    base.activeMask = base.requestedMask & base.availableMask;
}

bool TsMesh::MapSkeleton(const std::uint32_t inBoneCount, const RscUID* const inBoneUIDs,
                         const ts::math::Matrix* const inBlend16A) {
    return BaseOf(this).MapSkeleton(inBoneCount, inBoneUIDs, inBlend16A);
}

void TsMesh::UnmapSkeleton() {
    BaseOf(this).UnmapSkeleton();
}

void TsMesh::SetNbMorphSlots(const std::uint32_t inCount) {
    BaseOf(this).SetNbMorphSlots(inCount);
}

// Counts the slots held, including empty ones. Lowering the number through SetNbMorphSlots empties
// slots without removing them, so this does not go down with it.
std::uint32_t TsMesh::GetNbMorphSlots() const {
    return BaseOf(this).morphSlots.size();
}

// The target is returned without an added reference. A caller that keeps it beyond the slot's own
// hold must take one.
TsMorphTarget* TsMesh::GetMorphTarget(const std::uint32_t inSlot) const {
    const TsMeshBase& base = BaseOf(this);
    if (!IsMorphable() || inSlot >= base.morphSlots.size()) {
        return nullptr;
    }
    return base.morphSlots[inSlot].target;
}

void TsMesh::SetMorphTarget(const std::uint32_t inSlot, TsMorphTarget* const inTarget) {
    BaseOf(this).SetMorphTarget(inSlot, inTarget);
}

// The weight is only stored here; the next morph pass sees that it differs from the applied one
// and moves the locations. Set it after SetMorphTarget, which puts the weight of a newly filled
// slot at 0.
void TsMesh::SetMorphWeight(const std::uint32_t inSlot, const float inWeight) {
    TsMeshBase& base = BaseOf(this);
    if (IsMorphable() && inSlot < base.morphSlots.size()) {
        base.morphSlots[inSlot].weight = inWeight;
    }
}

// Goes through the shared object, since the two interfaces may lie at different addresses within
// it.
TsMesh* TsMeshDraw::GetMesh() {
    return &BaseOf(this);
}

bool TsMeshDraw::IsLit() const {
    return BaseOf(this).HasFlag(ts::rsc::MESH_LIT);
}

bool TsMeshDraw::IsMorphable() const {
    return BaseOf(this).HasFlag(ts::rsc::MESH_MORPHABLE);
}

bool TsMeshDraw::IsSkinnable() const {
    return BaseOf(this).HasFlag(ts::rsc::MESH_SKINNABLE);
}

bool TsMeshDraw::IsNrmSkinned() const {
    return BaseOf(this).HasFlag(ts::rsc::MESH_NRM_SKINNED);
}

bool TsMeshDraw::IsShadowing() const {
    return BaseOf(this).HasFlag(ts::rsc::MESH_SHADOWING);
}

bool TsMeshDraw::IsCullInverted() const {
    return BaseOf(this).HasFlag(ts::rsc::MESH_CULL_INVERTED);
}

std::uint32_t TsMeshDraw::GetInfo() const {
    return BaseOf(this).hdr().info;
}

const ts::math::Sphere3* TsMeshDraw::GetBoundingSphere() const {
    return &BaseOf(this).hdr().bound;
}

std::uint32_t TsMeshDraw::GetNbSubMeshes() const {
    return BaseOf(this).hdr().subMeshCpt;
}

// Copies the record out, so the caller's version stays usable on its own. On false the output is
// left untouched.
bool TsMeshDraw::GetSubMesh(MeshSubMesh* const outSubMesh, const std::uint32_t inIndex) const {
    const MeshSubMesh* const subMesh = SubMeshOf(BaseOf(this), inIndex);
    if (subMesh == nullptr || outSubMesh == nullptr) {
        return false;
    }
    ts::libc::Memcpy(outSubMesh, subMesh, sizeof(MeshSubMesh));
    return true;
}

std::uint32_t TsMeshDraw::GetAuxCount0() const {
    return BaseOf(this).hdr().auxCount0;
}

const void* TsMeshDraw::GetAuxTable0() const {
    return BaseOf(this).At<const std::uint8_t>(BaseOf(this).hdr().auxTable0);
}

const void* TsMeshDraw::GetAuxTable1() const {
    return BaseOf(this).At<const std::uint8_t>(BaseOf(this).hdr().auxTable1);
}

std::uint32_t TsMeshDraw::GetAuxCount1() const {
    return BaseOf(this).hdr().auxCount1;
}

const void* TsMeshDraw::GetAuxTable2() const {
    return BaseOf(this).At<const std::uint8_t>(BaseOf(this).hdr().auxTable2);
}

const ts::rsc::MeshStrip* TsMeshDraw::GetStrips() const {
    return BaseOf(this).At<const ts::rsc::MeshStrip>(BaseOf(this).hdr().stripA);
}

// There is one strip group per submesh, so the submesh count is also the length of this array.
const ts::rsc::MeshStripGroup* TsMeshDraw::GetStripGroups() const {
    const TsMeshBase& base = BaseOf(this);
    return base.At<const ts::rsc::MeshStripGroup>(base.hdr().stripGroupA, base.hdr().subMeshCpt);
}

void TsMeshDraw::LoadSubMeshBitmaps() {
    BaseOf(this).LoadSubMeshBitmaps();
}

void TsMeshDraw::ReleaseSubMeshBitmaps() {
    BaseOf(this).ReleaseSubMeshBitmaps();
}

const TsMeshDraw::HrdwData* TsMeshDraw::GetHrdwData() {
    return BaseOf(this).GetHrdwData();
}

bool TsMeshDraw::GetShadowing(std::uint32_t* const outVtxCpt, std::uint32_t* const outFaceCpt,
                              const ts::rsc::MeshShadowVertex** const outVertices,
                              const ts::rsc::MeshShadowFace** const outFaces) const {
    return BaseOf(this).GetShadowing(outVtxCpt, outFaceCpt, outVertices, outFaces);
}

// Call this after UpdateProcess and before reading the vertex buffers for the draw, because it may
// swap which buffer of a pair is current.
void TsMeshDraw::UpdateBeforeDraw() {
    BaseOf(this).UpdateBeforeDraw();
}
