/*
 * Turns a mesh's pending deformation work into vertex data just before it is drawn.
 * UpdateBeforeDraw morphs the locations, skins the result, skins the normals on their own path,
 * then hands each finished array to WriteDeformed. WriteRest puts the undeformed locations back
 * when a morph ends. The bits of activeMask choose the steps and are consumed by the call, so they
 * have to be computed again before the next deformed draw.
 */
#include "TsMesh_Base.h"

#include "core/TsCore_Assert.h"
#include "core/TsLibC_Memory.h"

using ts::math::Vec3;
using ts::rsc::MeshStream;

void TsMeshBase::WriteDeformed(Hrdw::VertexBufferId* const ioBuffer, Hrdw::VertexBufferId* const ioSecond,
                               const Vec3* const inValues, const MeshStream& inRemap) {
    if (*ioBuffer == 0 || *ioSecond == 0) {
        return;
    }
    const Hrdw::VertexBufferId drawn = *ioBuffer;
    *ioBuffer = *ioSecond;
    *ioSecond = drawn;
    // The remap stream holds one 16-bit index per hardware vertex, so 12 bytes mean 6 vertices.
    // Several vertices may name the same location or normal, which is why the deformed array can
    // be shorter than the buffer.
    const std::uint32_t count = inRemap.bsize / 2;
    const std::uint16_t* const remap = At<const std::uint16_t>(inRemap.offset, count);
    auto* const target = static_cast<Vec3*>(Hrdw::LockVertexBuffer(*ioBuffer, 0, 0, Hrdw::LOCK_DISCARD));
    if (target == nullptr) {
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        target[i] = inValues[remap[i]];
    }
    Hrdw::UnlockVertexBuffer(*ioBuffer);
}

void TsMeshBase::WriteRest(Hrdw::VertexBufferId* const ioBuffer, Hrdw::VertexBufferId* const ioSecond,
                           const MeshStream& inStream) {
    if (*ioBuffer == 0 || *ioSecond == 0) {
        return;
    }
    const Hrdw::VertexBufferId drawn = *ioBuffer;
    *ioBuffer = *ioSecond;
    *ioSecond = drawn;
    void* const target = Hrdw::LockVertexBuffer(*ioBuffer, 0, 0, Hrdw::LOCK_DISCARD);
    if (target == nullptr) {
        return;
    }
    // The rest stream is already laid out per vertex, so it goes over in one piece without a
    // remap.
    ts::libc::Memcpy(target, static_cast<const std::uint8_t*>(data) + inStream.offset, inStream.bsize);
    Hrdw::UnlockVertexBuffer(*ioBuffer);
}

// The buffers the previous draw read are never rewritten: each write goes to the other buffer
// of the pair, which becomes the one drawn. A morphed shape that morphing no longer holds
// (every weight back to 0, or the cache dropped while idle) is replaced by the rest shape once.
void TsMeshBase::UpdateBeforeDraw() {
    bool morphEnded = false;
    // This covers meshes whose morphing was not asked for in this draw. Dropping the request bit
    // as well keeps a later UpdateProcess from reviving the freed cache.
    if ((activeMask & PROCESS_MORPHING) == 0 && morphCacheValidity &&
        (morphSlots.size() == 0 || idleCount > kMorphIdleLimit)) {
        FreeMorphCache();
        requestedMask &= ~std::uint32_t(PROCESS_MORPHING);
        activeMask &= requestedMask;
        morphEnded = true;
    }
    // ProcessMorphing sets this back to 0, so it counts the draws since the last morph pass.
    ++idleCount;
    const Vec3* locations = nullptr;
    if ((activeMask & PROCESS_MORPHING) != 0) {
        if (ProcessMorphing()) {
            TS_ASSERT(morphCacheA.size() == hdr().locCpt);
            TS_ASSERT(morphCacheValidity == true);
            locations = morphCacheA.begin();
        } else {
            morphEnded = true;
        }
    }
    // The scratch arrays belong to the factory and are shared by its meshes. Their content is good
    // only until the next mesh skins, so it is written to the buffers within this same call.
    MeshFactory& shared = *static_cast<MeshFactory*>(factory);
    bool skinned = false;
    if ((activeMask & PROCESS_LOC_SKINNING) != 0 && skinBlendA != nullptr && LocProcess() != nullptr) {
        // Skinning starts from the morphed locations when there are any, otherwise from the
        // image's source.
        const Vec3* const src = locations != nullptr ? locations : At<const Vec3>(LocProcess()->src, hdr().locCpt);
        if (shared.locScratch.size() < hdr().locCpt) {
            shared.locScratch.resize(hdr().locCpt, Vec3(0.0f, 0.0f, 0.0f));
        }
        if (src != nullptr) {
            ProcessLocSkinning(shared.locScratch.begin(), src);
            locations = shared.locScratch.begin();
            skinned = true;
        }
    }
    const Vec3* normals = nullptr;
    if ((activeMask & PROCESS_NRM_SKINNING) != 0 && skinBlendA != nullptr && NrmProcess() != nullptr) {
        const Vec3* const src = At<const Vec3>(NrmProcess()->src, hdr().nrmCpt);
        if (shared.nrmScratch.size() < hdr().nrmCpt) {
            shared.nrmScratch.resize(hdr().nrmCpt, Vec3(0.0f, 0.0f, 0.0f));
        }
        if (src != nullptr) {
            ProcessNrmSkinning(shared.nrmScratch.begin(), src);
            normals = shared.nrmScratch.begin();
        }
    }
    if (locations != nullptr) {
        WriteDeformed(&hrdwData.vbLoc, &hrdwData.vbLocDB, locations, hdr().locRemap);
        morphShown = !skinned;
    } else if (morphEnded && morphShown) {
        WriteRest(&hrdwData.vbLoc, &hrdwData.vbLocDB, hdr().loc);
        morphShown = false;
    }
    if (normals != nullptr) {
        WriteDeformed(&hrdwData.vbNrm, &hrdwData.vbNrmDB, normals, hdr().nrmRemap);
    }
    if ((activeMask & PROCESS_SHD_SKINNING) != 0) {
        ProcessShdSkinning();
    }
    // A second draw without a new UpdateProcess reuses the buffers already written.
    activeMask = 0;
}
