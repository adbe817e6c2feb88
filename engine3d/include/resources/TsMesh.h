#pragma once
// Meshes: static or deformable polygon models from the resource archive, drawn strip by strip
// from hardware buffers. A mesh instance skins its locations, normals and shadow vertices
// against a skeleton's blend matrices and adds morph targets, once per draw. TsMesh is what its
// owner uses; TsMeshDraw (resources/TsMeshDraw.h) is what the display shaders use.

#include "TsResource.h"
#include "TsRscImage.h"
#include "core/TsCore_MathTypes.h"

#include <cstdint>

class RscFactory;
class TsMeshDraw;
class TsMorphTarget;

class TsMesh : public TsResource {
public:
    static constexpr RscClassUID kClassUID = ts::rsc::kMeshFormat.classUID;

    // The deformation work; the available, requested and active masks hold these bits.
    enum Process : std::uint32_t {
        PROCESS_LOC_SKINNING = 0x1,
        PROCESS_NRM_SKINNING = 0x2,
        PROCESS_SHD_SKINNING = 0x4,
        PROCESS_MORPHING = 0x8,
    };

    // An instance through the mesh factory; null when there is none or the mesh is not loaded.
    static TsMesh* Create(RscUID inUID);
    // Creates the mesh factory; the resource manager registers and owns it.
    static RscFactory* CreateFactory();

    TsMeshDraw* GetDrawInterface();
    const ts::math::Sphere3* GetBoundingSphere() const;
    std::uint32_t GetInfo() const;
    std::uint32_t GetNbSubMeshes() const;
    // 0 for an index out of range.
    std::uint32_t GetSubMeshCode(std::uint32_t inIndex) const;
    RscUID GetSubMeshBitmapUID(std::uint32_t inIndex) const;
    // Holds an instance of each submesh's bitmap while the mesh wants them.
    void LoadSubMeshBitmaps();
    void ReleaseSubMeshBitmaps();

    bool IsLit() const;
    bool IsMorphable() const;
    bool IsSkinnable() const;
    bool IsNrmSkinned() const;
    bool IsShadowing() const;
    bool IsCullInverted() const;

    // The available mask: work the owner allows. Normal skinning starts disabled.
    void EnableProcess(std::uint32_t inBits);
    void DisableProcess(std::uint32_t inBits);
    void SetProcess(std::uint32_t inMask);
    std::uint32_t GetProcess() const;
    // Asks for the requested and available work at the next draw; called every frame.
    void UpdateProcess();

    // Binds skinning to a skeleton: its bone UIDs, and its skinning matrices (one per bone,
    // 16-byte aligned, kept by the caller while mapped). False, with nothing requested, when the
    // mesh is not skinnable, an argument is missing or misaligned, or a bone the mesh names is
    // not in the skeleton.
    bool MapSkeleton(std::uint32_t inBoneCount, const RscUID* inBoneUIDs, const ts::math::Matrix* inBlend16A);
    void UnmapSkeleton();

    // A smaller count empties the slots above it but keeps the count; 0 also drops the cache.
    void SetNbMorphSlots(std::uint32_t inCount);
    std::uint32_t GetNbMorphSlots() const;
    // No new reference; null when not morphable or out of range.
    TsMorphTarget* GetMorphTarget(std::uint32_t inSlot) const;
    // The slot takes a reference of the target, with weight 0. A target that moves a location
    // the mesh does not have is refused with a logged reason; the slot is then empty.
    void SetMorphTarget(std::uint32_t inSlot, TsMorphTarget* inTarget);
    void SetMorphWeight(std::uint32_t inSlot, float inWeight);

protected:
    ~TsMesh() = default;
};
