/*
 * Sets up and tears down what a mesh holds beside its image: hardware buffers, submesh bitmaps and
 * a writable copy of the shadow vertices. Init builds the table, the copy and the buffers, and
 * Shut lets go of what was acquired. The buffers are filled from the image, which stays in memory,
 * so RefillHrdwData can write them anew from it. A stream counts as deformable when its process
 * record has source values, and then gets two dynamic buffers instead of one static.
 */
#include "TsMesh_Base.h"

#include "core/TsCore_Assert.h"
#include "core/TsLibC_Memory.h"
#include "kernel/TsHrdw.h"
#include "resources/TsBitmap.h"

using ts::rsc::MeshShadowVertex;
using ts::rsc::MeshStream;

namespace {

// A new buffer filled with the stream; 0 for an absent stream or a failure.
Hrdw::VertexBufferId NewVertexBuffer(const void* const inImage, const MeshStream& inStream, const bool inDynamic) {
    if (inStream.bsize == 0) {
        return 0;
    }
    const Hrdw::VertexBufferId vb = Hrdw::CreateVertexBuffer(inStream.bsize, inDynamic);
    void* const target = vb != 0 ? Hrdw::LockVertexBuffer(vb, 0, inStream.bsize, 0) : nullptr;
    if (target != nullptr) {
        ts::libc::Memcpy(target, static_cast<const std::uint8_t*>(inImage) + inStream.offset, inStream.bsize);
        Hrdw::UnlockVertexBuffer(vb);
    }
    return vb;
}

void RefillVertexBuffer(const Hrdw::VertexBufferId inVB, const void* const inImage, const MeshStream& inStream,
                        const bool inDiscard) {
    // Absent buffers and those still valid are skipped, so a call for every stream rewrites just
    // the lost ones.
    if (inVB == 0 || Hrdw::VBValidData(inVB)) {
        return;
    }
    // Discarding the old content fits here because the whole stream is written again. Callers ask
    // for it only for deformable streams, whose buffers were created dynamic.
    void* const target =
        Hrdw::LockVertexBuffer(inVB, 0, inStream.bsize, inDiscard ? std::uint32_t(Hrdw::LOCK_DISCARD) : 0u);
    if (target != nullptr) {
        ts::libc::Memcpy(target, static_cast<const std::uint8_t*>(inImage) + inStream.offset, inStream.bsize);
        Hrdw::UnlockVertexBuffer(inVB);
    }
    Hrdw::VBSetValidData(inVB);
}

void ReleaseVertexBuffer(Hrdw::VertexBufferId* const ioVB) {
    if (*ioVB != 0) {
        Hrdw::ReleaseVertexBuffer(*ioVB);
        *ioVB = 0;
    }
}

} // namespace

// All buffer ids start at 0 and all pointers at null, the values that the release functions and
// loops take as nothing to do. Every process bit except PROCESS_NRM_SKINNING starts out available.
TsMeshBase::TsMeshBase()
    : hrdwData{}, skinBlendA(nullptr), morphSlots(ts::mem::ALLOC_FLAGS_STL), morphCacheA(ts::mem::ALLOC_FLAGS_STL),
      morphCacheValidity(false), idleCount(0), shadowCopy(nullptr), availableMask(~std::uint32_t(PROCESS_NRM_SKINNING)),
      requestedMask(0), activeMask(0), bitmapTable(nullptr), morphShown(false) {}

// The trailing storage must have room for subMeshCpt pointers followed by the shadow vertices, in
// this order. With 3 submeshes and 8-byte pointers, the shadow copy starts at byte 24.
void TsMeshBase::Init(void* const inTrailing) {
    auto* trailing = static_cast<std::uint8_t*>(inTrailing);
    if (hdr().subMeshCpt != 0) {
        bitmapTable = reinterpret_cast<TsBitmap**>(trailing);
        // Null marks a bitmap not loaded yet: LoadSubMeshBitmaps fills only null entries, and a
        // release may come before any load.
        ts::libc::Memset(bitmapTable, 0, hdr().subMeshCpt * sizeof(TsBitmap*));
        trailing += hdr().subMeshCpt * sizeof(TsBitmap*);
    }
    const ts::rsc::MeshShadow* const shadow = HasFlag(ts::rsc::MESH_SHADOWING) ? ShdProcess() : nullptr;
    if (shadow != nullptr && shadow->vtxCpt != 0) {
        shadowCopy = reinterpret_cast<MeshShadowVertex*>(trailing);
        // From here on GetShadowing hands out this copy instead of the image's vertices, so the
        // copy can change while the image keeps the originals.
        ts::libc::Memcpy(shadowCopy, At<const MeshShadowVertex>(shadow->vertices, shadow->vtxCpt),
                         shadow->vtxCpt * sizeof(MeshShadowVertex));
    }
    CreateHrdwData();
}

// SetNbMorphSlots has to run while morphSlots still has its storage, so both vectors are freed
// last. The bitmap table and the shadow copy lie in the trailing storage and are not freed here.
void TsMeshBase::Shut() {
    ReleaseSubMeshBitmaps();
    UnmapSkeleton();
    SetNbMorphSlots(0);
    ReleaseHrdwData();
    morphSlots.free();
    morphCacheA.free();
}

// Without a device (a tool that only checks the archive) the mesh has no buffers.
void TsMeshBase::CreateHrdwData() {
    if (Hrdw::GetDeviceState() == Hrdw::DEVICE_NONE) {
        return;
    }
    const ts::rsc::MeshHeader& header = hdr();
    const ts::rsc::MeshDeform* const locProcess = LocProcess();
    const ts::rsc::MeshDeform* const nrmProcess = NrmProcess();
    // A process record alone is not enough; without source values there is nothing to deform, and
    // the stream keeps a single static buffer.
    const bool locDeformable = locProcess != nullptr && locProcess->src != 0;
    const bool nrmDeformable = nrmProcess != nullptr && nrmProcess->src != 0;
    hrdwData.vbLoc = NewVertexBuffer(data, header.loc, locDeformable);
    hrdwData.vbNrm = NewVertexBuffer(data, header.nrm, nrmDeformable);
    hrdwData.vbTex = NewVertexBuffer(data, header.tex, false);
    hrdwData.vbCol = NewVertexBuffer(data, header.col, false);
    if (header.idx.bsize != 0) {
        hrdwData.ib =
            Hrdw::CreateIndexBuffer(header.idx.bsize, header.shortIndices != 0 ? Hrdw::INDEX_16 : Hrdw::INDEX_32, 0);
        void* const target = hrdwData.ib != 0 ? Hrdw::LockIndexBuffer(hrdwData.ib, 0, header.idx.bsize, 0) : nullptr;
        if (target != nullptr) {
            ts::libc::Memcpy(target, static_cast<const std::uint8_t*>(data) + header.idx.offset, header.idx.bsize);
            Hrdw::UnlockIndexBuffer(hrdwData.ib);
        }
    }
    // WriteDeformed and WriteRest swap the two buffers of a stream. The second starts with the
    // same content as the first, so it holds a complete shape before any deformation.
    hrdwData.vbLocDB = locDeformable ? NewVertexBuffer(data, header.loc, true) : 0;
    hrdwData.vbNrmDB = nrmDeformable ? NewVertexBuffer(data, header.nrm, true) : 0;
}

void TsMeshBase::ReleaseHrdwData() {
    // Each id is cleared after its release, so a second call finds nothing to release.
    if (hrdwData.ib != 0) {
        Hrdw::ReleaseIndexBuffer(hrdwData.ib);
        hrdwData.ib = 0;
    }
    ReleaseVertexBuffer(&hrdwData.vbLoc);
    ReleaseVertexBuffer(&hrdwData.vbNrm);
    ReleaseVertexBuffer(&hrdwData.vbTex);
    ReleaseVertexBuffer(&hrdwData.vbCol);
    ReleaseVertexBuffer(&hrdwData.vbLocDB);
    ReleaseVertexBuffer(&hrdwData.vbNrmDB);
}

// Buffers are managed, so a reset keeps them; this serves a layer that would lose them. A
// refilled deformable buffer holds the undeformed stream until the next deformation.
void TsMeshBase::RefillHrdwData() {
    const ts::rsc::MeshHeader& header = hdr();
    // A second buffer exists only for a deformable stream, so its id answers the question without
    // reading the process records again.
    const bool locDeformable = hrdwData.vbLocDB != 0;
    const bool nrmDeformable = hrdwData.vbNrmDB != 0;
    RefillVertexBuffer(hrdwData.vbLoc, data, header.loc, locDeformable);
    if (hrdwData.ib != 0 && !Hrdw::IBValidData(hrdwData.ib)) {
        void* const target = Hrdw::LockIndexBuffer(hrdwData.ib, 0, header.idx.bsize, 0);
        if (target != nullptr) {
            ts::libc::Memcpy(target, static_cast<const std::uint8_t*>(data) + header.idx.offset, header.idx.bsize);
            Hrdw::UnlockIndexBuffer(hrdwData.ib);
        }
        Hrdw::IBSetValidData(hrdwData.ib);
    }
    RefillVertexBuffer(hrdwData.vbCol, data, header.col, false);
    RefillVertexBuffer(hrdwData.vbLocDB, data, header.loc, locDeformable);
    RefillVertexBuffer(hrdwData.vbNrm, data, header.nrm, nrmDeformable);
    RefillVertexBuffer(hrdwData.vbNrmDB, data, header.nrm, nrmDeformable);
    RefillVertexBuffer(hrdwData.vbTex, data, header.tex, false);
    // The refilled buffers hold the undeformed shape, so the flag must no longer claim a morphed
    // one.
    morphShown = false;
    TS_ASSERT(!hrdwData.ib || Hrdw::IBValidData(hrdwData.ib));
    TS_ASSERT(!hrdwData.vbLoc || Hrdw::VBValidData(hrdwData.vbLoc));
    TS_ASSERT(!hrdwData.vbCol || Hrdw::VBValidData(hrdwData.vbCol));
    TS_ASSERT(!hrdwData.vbLocDB || Hrdw::VBValidData(hrdwData.vbLocDB));
    TS_ASSERT(!hrdwData.vbNrm || Hrdw::VBValidData(hrdwData.vbNrm));
    TS_ASSERT(!hrdwData.vbNrmDB || Hrdw::VBValidData(hrdwData.vbNrmDB));
    TS_ASSERT(!hrdwData.vbTex || Hrdw::VBValidData(hrdwData.vbTex));
}

const TsMeshDraw::HrdwData* TsMeshBase::GetHrdwData() {
    // The location buffer is the one probed on each call; when it has lost its data, the refill
    // tests every other buffer by itself.
    if (hrdwData.vbLoc != 0 && !Hrdw::VBValidData(hrdwData.vbLoc)) {
        RefillHrdwData();
    }
    // The pointer leads to the member itself, so the ids behind it change when a deformation swaps
    // buffers. Read them anew for each draw.
    return &hrdwData;
}

void TsMeshBase::LoadSubMeshBitmaps() {
    const ts::rsc::MeshSubMesh* const subMeshes = At<const ts::rsc::MeshSubMesh>(hdr().subMeshA, hdr().subMeshCpt);
    // The table is null for a mesh without submeshes, and the loop then does nothing.
    for (std::uint32_t i = 0; bitmapTable != nullptr && i < hdr().subMeshCpt; ++i) {
        // Loaded entries are kept, so repeated calls do not create a bitmap twice. An entry whose
        // creation gave null is tried again at the next call.
        if (bitmapTable[i] == nullptr) {
            bitmapTable[i] = TsBitmap::Create(subMeshes[i].bitmapUID);
        }
    }
}

void TsMeshBase::ReleaseSubMeshBitmaps() {
    for (std::uint32_t i = 0; bitmapTable != nullptr && i < hdr().subMeshCpt; ++i) {
        ts::SafeRelease(&bitmapTable[i]);
    }
}

// On false the four outputs are left untouched, so the caller must test the result before using
// them.
bool TsMeshBase::GetShadowing(std::uint32_t* const outVtxCpt, std::uint32_t* const outFaceCpt,
                              const MeshShadowVertex** const outVertices,
                              const ts::rsc::MeshShadowFace** const outFaces) const {
    const ts::rsc::MeshShadow* const shadow = ShdProcess();
    if (!HasFlag(ts::rsc::MESH_SHADOWING) || shadow == nullptr) {
        return false;
    }
    *outVtxCpt = shadow->vtxCpt;
    *outFaceCpt = shadow->faceCpt;
    *outVertices = shadowCopy != nullptr ? shadowCopy : At<const MeshShadowVertex>(shadow->vertices, shadow->vtxCpt);
    *outFaces = At<const ts::rsc::MeshShadowFace>(shadow->faces, shadow->faceCpt);
    return true;
}
