#pragma once
// The mesh instance behind TsMesh and TsMeshDraw, and the mesh factory with the skinning
// output that all meshes share.

#include "core/TsCore_STL_I.h"
#include "resources/TsMesh.h"
#include "resources/TsMeshDraw.h"
#include "resources/TsMeshImage.h"
#include "resources/TsRscFactory_SHR.h"

#include <cstdint>

class TsBitmap;

// Both interfaces side by side, so that each reaches the other by a fixed step.
class TsMeshInterfaces : public TsMesh, public TsMeshDraw {
public:
    static constexpr RscClassUID kClassUID = TsMesh::kClassUID;

protected:
    ~TsMeshInterfaces() = default;
};

class TsMeshBase final : public RscInstance<TsMeshInterfaces> {
public:
    struct MorphSlot {
        TsMorphTarget* target;
        float weight;
        float applied; // the weight the cache holds
    };

    // Morph caches go after this many draw updates without a morph pass.
    static constexpr std::uint32_t kMorphIdleLimit = 120;

    TsMeshBase();

    const ts::rsc::MeshHeader& hdr() const { return *static_cast<const ts::rsc::MeshHeader*>(data); }
    // The image's records at an offset the factory checked; null for offset 0.
    template <typename T> T* At(const std::uint32_t inOffset, const std::uint32_t inCount = 1) const {
        return ts::rsc::ImageAt<T>(data, size, inOffset, inCount);
    }
    const ts::rsc::MeshDeform* LocProcess() const { return At<const ts::rsc::MeshDeform>(hdr().locProcess); }
    const ts::rsc::MeshDeform* NrmProcess() const { return At<const ts::rsc::MeshDeform>(hdr().nrmProcess); }
    const ts::rsc::MeshShadow* ShdProcess() const { return At<const ts::rsc::MeshShadow>(hdr().shdProcess); }
    bool HasFlag(std::uint32_t inFlag) const { return (hdr().flags & inFlag) != 0; }

    // Creation steps after the instance header is set: the bitmap table and the shadow copy
    // from the trailing storage, then the buffers.
    void Init(void* inTrailing);
    void Shut();

    bool MapSkeleton(std::uint32_t inBoneCount, const RscUID* inBoneUIDs, const ts::math::Matrix* inBlend16A);
    void UnmapSkeleton();
    void SetNbMorphSlots(std::uint32_t inCount);
    void SetMorphTarget(std::uint32_t inSlot, TsMorphTarget* inTarget);
    void LoadSubMeshBitmaps();
    void ReleaseSubMeshBitmaps();
    const HrdwData* GetHrdwData();
    bool GetShadowing(std::uint32_t* outVtxCpt, std::uint32_t* outFaceCpt,
                      const ts::rsc::MeshShadowVertex** outVertices, const ts::rsc::MeshShadowFace** outFaces) const;
    void UpdateBeforeDraw();

    HrdwData hrdwData;
    const ts::math::Matrix* skinBlendA;
    ts::sysvector<MorphSlot> morphSlots;
    ts::sysvector<ts::math::Vec3> morphCacheA;
    bool morphCacheValidity;
    std::uint32_t idleCount;
    ts::rsc::MeshShadowVertex* shadowCopy;
    std::uint32_t availableMask;
    std::uint32_t requestedMask;
    std::uint32_t activeMask;
    TsBitmap** bitmapTable;
    // The location buffer shows a morphed shape that no skinning pass rewrites.
    bool morphShown;

private:
    void CreateHrdwData();
    void ReleaseHrdwData();
    void RefillHrdwData();
    bool DoMapping(const RscUID* inBoneUIDs, std::uint32_t inBoneCount, const ts::rsc::MeshDeform& inDeform);
    bool ProcessMorphing();
    void FreeMorphCache();
    void ProcessLocSkinning(ts::math::Vec3* outDst, const ts::math::Vec3* inSrc) const;
    void ProcessNrmSkinning(ts::math::Vec3* outDst, const ts::math::Vec3* inSrc) const;
    void ProcessShdSkinning();
    // Swaps the stream's two buffers and writes the values through the remap into the new one.
    void WriteDeformed(Hrdw::VertexBufferId* ioBuffer, Hrdw::VertexBufferId* ioSecond, const ts::math::Vec3* inValues,
                       const ts::rsc::MeshStream& inRemap);
    // Swaps and writes the stream as the image holds it.
    void WriteRest(Hrdw::VertexBufferId* ioBuffer, Hrdw::VertexBufferId* ioSecond, const ts::rsc::MeshStream& inStream);
};

class MeshFactory final : public RscFactory_SHR {
public:
    MeshFactory();

    bool Init() override;
    void Shut() override;
    RscClassUID GetClassUID() const override { return TsMesh::kClassUID; }
    bool CheckFormat(const void* inImage, std::uint32_t inBSize) const override;
    bool TranslateRsc(void* inImage, std::uint32_t inBSize) override;
    std::uint32_t GetInstanceMode(const void* inImage, std::uint32_t inBSize) const override;
    TsResource* GetInterface(RscInstHeader* inInst) const override;
    RscInstHeader* CreateInstanceObject(const Desc* inDesc, void* inImage, std::uint32_t inBSize) override;
    void DestroyInstanceObject(const Desc* inDesc, RscInstHeader* inInst) override;

    // The skinning output of the mesh being deformed; it only grows.
    ts::sysvector<ts::math::Vec3> locScratch;
    ts::sysvector<ts::math::Vec3> nrmScratch;
};
