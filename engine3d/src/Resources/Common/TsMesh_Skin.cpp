/*
 * Binds a mesh to a skeleton and moves its locations, normals and shadow vertices with the bone
 * matrices. MapSkeleton has DoMapping translate bone UIDs into skeleton indices, which are written
 * into the image's blend entries, and then requests the skinning steps. Later the Process methods
 * walk the same entries through ForEachBlend and Skin, using the matrix array the caller supplied.
 * That array is kept by pointer, so its content can change between draws but it has to stay alive
 * until the skeleton is unmapped or replaced.
 */
#include "TsMesh_Base.h"

#include "core/TsCore_Assert.h"
#include "core/TsCore_Math.h"
#include "core/TsCore_Report.h"

#include <cstdint>

using ts::math::Matrix;
using ts::math::Vec3;
using ts::rsc::MeshDeform;

namespace {

// The index of the first equal UID, or -1.
std::int32_t FindBone(const RscUID* const inBoneUIDs, const std::uint32_t inBoneCount, const RscUID inUID) {
    for (std::uint32_t i = 0; i < inBoneCount; ++i) {
        if (inBoneUIDs[i] == inUID) {
            return std::int32_t(i);
        }
    }
    return -1;
}

// Walks the blend entries of a record group by group; Visit(bones, vertex, weights, boneFields)
// sees each entry (weights null for the unskinned and one-bone groups, boneFields null for the
// unskinned one).
template <typename Visit> void ForEachBlend(std::uint8_t* const inBlend, const MeshDeform& inDeform, Visit&& visit) {
    std::uint8_t* entry = inBlend;
    for (std::uint32_t i = 0; i < inDeform.counts[0]; ++i, entry += sizeof(ts::rsc::MeshBlend0)) {
        visit(0u, reinterpret_cast<ts::rsc::MeshBlend0*>(entry)->vertex, nullptr, nullptr);
    }
    for (std::uint32_t i = 0; i < inDeform.counts[1]; ++i, entry += sizeof(ts::rsc::MeshBlend1)) {
        auto* const blend = reinterpret_cast<ts::rsc::MeshBlend1*>(entry);
        visit(1u, blend->vertex, nullptr, &blend->bone);
    }
    for (std::uint32_t i = 0; i < inDeform.counts[2]; ++i, entry += sizeof(ts::rsc::MeshBlend2)) {
        auto* const blend = reinterpret_cast<ts::rsc::MeshBlend2*>(entry);
        visit(2u, blend->vertex, blend->weights, blend->bones);
    }
    for (std::uint32_t i = 0; i < inDeform.counts[3]; ++i, entry += sizeof(ts::rsc::MeshBlend3)) {
        auto* const blend = reinterpret_cast<ts::rsc::MeshBlend3*>(entry);
        visit(3u, blend->vertex, blend->weights, blend->bones);
    }
    for (std::uint32_t i = 0; i < inDeform.counts[4]; ++i, entry += sizeof(ts::rsc::MeshBlend4)) {
        auto* const blend = reinterpret_cast<ts::rsc::MeshBlend4*>(entry);
        visit(4u, blend->vertex, blend->weights, blend->bones);
    }
}

// Gives the byte length of all five groups together, which At needs to resolve the whole blend
// block.
std::uint32_t BlendBSize(const MeshDeform& inDeform) {
    std::uint32_t bsize = 0;
    for (std::uint32_t bones = 0; bones < 5; ++bones) {
        bsize += inDeform.counts[bones] * ts::rsc::kMeshBlendBSize[bones];
    }
    return bsize;
}

// Counts the bone fields, which is also the length of the map. Counts of {10, 4, 3, 0, 1} give 4*1
// + 3*2 + 0*3 + 1*4 = 14; the 10 unskinned entries have none.
std::uint32_t BoneRefs(const MeshDeform& inDeform) {
    std::uint32_t refs = 0;
    for (std::uint32_t bones = 1; bones < 5; ++bones) {
        refs += inDeform.counts[bones] * bones;
    }
    return refs;
}

// dst[v] from src[v] through the entries' matrices: a point transform when asPoint, else the
// upper 3x3 part. One bone takes its matrix unweighted.
void Skin(std::uint8_t* const inBlend, const MeshDeform& inDeform, const Matrix* const inBlendA, Vec3* const outDst,
          const Vec3* const inSrc, const bool inAsPoint) {
    ForEachBlend(inBlend, inDeform,
                 [&](const std::uint32_t bones, const std::uint16_t vertex, const float* const weights,
                     const std::uint16_t* const boneFields) {
                     Vec3& dst = outDst[vertex];
                     const Vec3& src = inSrc[vertex];
                     if (bones == 0) {
                         dst = src;
                     } else if (bones == 1) {
                         inAsPoint ? ts::math::Vec3Transform(&dst, &src, &inBlendA[boneFields[0]])
                                   : ts::math::Vec3TransformNormal(&dst, &src, &inBlendA[boneFields[0]]);
                     } else {
                         // The first bone overwrites the destination and the others add to it, so
                         // it needs no clearing beforehand. The weights are used as stored and are
                         // not normalized here.
                         inAsPoint
                             ? ts::math::Vec3TransformWeighted(&dst, &src, &inBlendA[boneFields[0]], weights[0])
                             : ts::math::Vec3TransformNormalWeighted(&dst, &src, &inBlendA[boneFields[0]], weights[0]);
                         for (std::uint32_t k = 1; k < bones; ++k) {
                             const Matrix& m = inBlendA[boneFields[k]];
                             inAsPoint ? ts::math::Vec3TransformWeightedAccumulate(&dst, &src, &m, weights[k])
                                       : ts::math::Vec3TransformNormalWeightedAccumulate(&dst, &src, &m, weights[k]);
                         }
                     }
                 });
}

} // namespace

// The bone fields take, in entry order, the skeleton's index of each bone the map names.
bool TsMeshBase::DoMapping(const RscUID* const inBoneUIDs, const std::uint32_t inBoneCount,
                           const MeshDeform& inDeform) {
    const std::uint32_t refs = BoneRefs(inDeform);
    // A record without bone references needs no blend block or map, so it counts as mapped.
    if (refs == 0) {
        return true;
    }
    std::uint8_t* const blend = At<std::uint8_t>(inDeform.blend, BlendBSize(inDeform));
    const std::uint32_t* const map = At<const std::uint32_t>(inDeform.map, refs);
    TS_ASSERT(blend);
    TS_ASSERT(map);
    if (blend == nullptr || map == nullptr) {
        return false;
    }
    // This index runs on across entries: a one-bone entry takes map[0] and the two-bone entry
    // after it takes map[1] and map[2].
    std::uint32_t next = 0;
    bool found = true;
    ForEachBlend(blend, inDeform,
                 [&](const std::uint32_t bones, std::uint16_t /*vertex*/, const float* /*weights*/,
                     std::uint16_t* const boneFields) {
                     // After the first missing bone the remaining entries are still visited but
                     // not changed. The fields already rewritten do no harm, because MapSkeleton
                     // then leaves skinning unrequested and a later mapping starts again from the
                     // map.
                     for (std::uint32_t k = 0; k < bones && found; ++k) {
                         const std::int32_t index = FindBone(inBoneUIDs, inBoneCount, map[next++]);
                         found = index >= 0;
                         boneFields[k] = std::uint16_t(index);
                     }
                 });
    return found;
}

bool TsMeshBase::MapSkeleton(const std::uint32_t inBoneCount, const RscUID* const inBoneUIDs,
                             const Matrix* const inBlend16A) {
    // Unmapping first means that every failure below leaves the mesh unskinned rather than tied to
    // the old matrices.
    UnmapSkeleton();
    if (!HasFlag(ts::rsc::MESH_SKINNABLE) || inBoneUIDs == nullptr || inBoneCount == 0 || inBlend16A == nullptr) {
        return false;
    }
    if (reinterpret_cast<std::uintptr_t>(inBlend16A) % 16 != 0) {
        ts::core::Report(ts::core::REPORT_WARNING, "TsMesh::MapSkeleton() : inBlend16A must be 16bytes aligned !",
                         __FILE__, "TsMeshBase::MapSkeleton", __LINE__);
        return false;
    }
    // Locations and normals have separate blend records, so each needs its own mapping. A bone
    // missing from either one fails the whole call.
    const MeshDeform* const locProcess = LocProcess();
    const MeshDeform* const nrmProcess = NrmProcess();
    if (locProcess != nullptr && !DoMapping(inBoneUIDs, inBoneCount, *locProcess)) {
        return false;
    }
    if (HasFlag(ts::rsc::MESH_NRM_SKINNED) && nrmProcess != nullptr &&
        !DoMapping(inBoneUIDs, inBoneCount, *nrmProcess)) {
        return false;
    }
    const ts::rsc::MeshShadow* const shadow = ShdProcess();
    if (shadowCopy != nullptr) {
        const auto* const vertices = At<const ts::rsc::MeshShadowVertex>(shadow->vertices, shadow->vtxCpt);
        for (std::uint32_t i = 0; i < shadow->vtxCpt; ++i) {
            // In the image the bone field is a UID, with 0 for none, while in the copy it becomes
            // a matrix index. Unlike above, a bone the skeleton lacks does not fail the call; its
            // vertex is just marked as having no bone.
            const std::int32_t index = vertices[i].bone != 0 ? FindBone(inBoneUIDs, inBoneCount, vertices[i].bone) : -1;
            shadowCopy[i].bone = index >= 0 ? std::uint32_t(index) : ts::rsc::kMeshNoBone;
        }
    }
    // Reached only once the mappings have succeeded, so the stored indices fit this array. It
    // needs a matrix for each of the inBoneCount bones, in the same order as the UIDs.
    skinBlendA = inBlend16A;
    // These are requests only; the steps run after UpdateProcess has matched them with the
    // available mask.
    requestedMask |= PROCESS_LOC_SKINNING;
    if (HasFlag(ts::rsc::MESH_NRM_SKINNED)) {
        requestedMask |= PROCESS_NRM_SKINNING;
    }
    if (shadowCopy != nullptr) {
        requestedMask |= PROCESS_SHD_SKINNING;
    }
    return true;
}

// The work already asked for this draw goes too: it would read the matrices.
void TsMeshBase::UnmapSkeleton() {
    constexpr std::uint32_t kSkinning = PROCESS_LOC_SKINNING | PROCESS_NRM_SKINNING | PROCESS_SHD_SKINNING;
    requestedMask &= ~kSkinning;
    activeMask &= ~kSkinning;
    skinBlendA = nullptr;
}

// Locations are transformed as points, so the translation of each bone matrix counts. The source
// may be the morph cache instead of the image, as UpdateBeforeDraw decides.
void TsMeshBase::ProcessLocSkinning(Vec3* const outDst, const Vec3* const inSrc) const {
    const MeshDeform* const locProcess = LocProcess();
    TS_ASSERT(skinBlendA);
    TS_ASSERT(locProcess);
    if (skinBlendA == nullptr || locProcess == nullptr) {
        return;
    }
    std::uint8_t* const blend = At<std::uint8_t>(locProcess->blend, BlendBSize(*locProcess));
    if (blend != nullptr) {
        Skin(blend, *locProcess, skinBlendA, outDst, inSrc, true);
    }
}

// Normals are directions, so they go through the upper 3x3 part alone and are not moved by a
// bone's translation.
void TsMeshBase::ProcessNrmSkinning(Vec3* const outDst, const Vec3* const inSrc) const {
    const MeshDeform* const nrmProcess = NrmProcess();
    TS_ASSERT(skinBlendA);
    TS_ASSERT(nrmProcess);
    if (skinBlendA == nullptr || nrmProcess == nullptr) {
        return;
    }
    std::uint8_t* const blend = At<std::uint8_t>(nrmProcess->blend, BlendBSize(*nrmProcess));
    if (blend != nullptr) {
        Skin(blend, *nrmProcess, skinBlendA, outDst, inSrc, false);
    }
}

// Each copied vertex with a bone takes the image's vertex through that bone's matrix.
void TsMeshBase::ProcessShdSkinning() {
    const ts::rsc::MeshShadow* const shadow = ShdProcess();
    TS_ASSERT(skinBlendA);
    if (skinBlendA == nullptr || shadow == nullptr || shadowCopy == nullptr) {
        return;
    }
    const auto* const vertices = At<const ts::rsc::MeshShadowVertex>(shadow->vertices, shadow->vtxCpt);
    for (std::uint32_t i = 0; i < shadow->vtxCpt; ++i) {
        const std::uint32_t bone = shadowCopy[i].bone;
        // Vertices without a bone keep the values already in the copy.
        if (bone != ts::rsc::kMeshNoBone) {
            // Reading from the image and not from the copy keeps one draw's transform from piling
            // up on the previous one.
            ts::math::Vec3Transform(&shadowCopy[i].position, &vertices[i].position, &skinBlendA[bone]);
            ts::math::Vec3TransformNormal(&shadowCopy[i].normal, &vertices[i].normal, &skinBlendA[bone]);
        }
    }
}
