#pragma once
// Skeletons: the bones of an animated body, with each bone's name UID, rest pose, parent and
// inverse bind matrix. A skeleton turns a pose (one bone state per bone) into the bones' world
// matrices and their skinning matrices; the caller owns both arrays and reuses them. One shared
// instance per image.

#include "TsResource.h"
#include "TsRscImage.h"
#include "core/TsCore_MathTypes.h"
#include "core/TsCore_STL_I.h"

#include <cstdint>

class RscFactory;

class TsSkeletonBase : public TsResource {
public:
    static constexpr RscClassUID kClassUID = ts::rsc::kSkeletonFormat.classUID;

    // What ComputeTarget fills: each bone's world matrix, then its skinning matrix.
    struct Target {
        Target() : boneTR(ts::mem::ALLOC_FLAGS_STL), skinTR(ts::mem::ALLOC_FLAGS_STL) {}

        ts::sysvector<ts::math::Matrix> boneTR;
        ts::sysvector<ts::math::Matrix> skinTR;
    };

    // Grows the vector to the bone count when it holds fewer states, then copies the rest pose
    // into its first states. Nothing for null.
    void InitState(ts::sysvector<ts::math::TRS>* ioStates) const;
    // Grows both arrays to the bone count when they hold fewer matrices. Nothing for null.
    void InitTarget(Target* ioTarget) const;
    // world[i] = local[i] x world[parent]; skin[i] = invBind[i] x world[i]. Sets the first
    // state's parent to -1 (the first bone is the root). False, with nothing changed, for null
    // arguments or arrays shorter than the bone count. Allocates nothing.
    bool ComputeTarget(Target* outTarget, ts::sysvector<ts::math::TRS>* ioStates) const;

protected:
    virtual ~TsSkeletonBase() = default;
};

class TsSkeleton : public TsSkeletonBase {
public:
    // The shared instance of a loaded skeleton; null when it is not loaded.
    static TsSkeleton* Create(RscUID inUID);
    // Creates the skeleton factory; the resource manager registers and owns it.
    static RscFactory* CreateFactory();

    std::uint32_t GetNbBones() const;
    const RscUID* GetBoneUIDs() const;
    // 0 for an index at or past the bone count.
    RscUID GetBoneUID(std::uint32_t inIndex) const;
    // The first bone with that UID; -1 when none.
    std::int32_t FindBone(RscUID inUID) const;
    const ts::math::TRS* GetRestPose() const;
    const ts::math::Matrix* GetInvBindMatrices() const;
    // What the engine carries without reading it: the header's 40 reserved bytes, the data of a
    // bone's entry in the per-bone table (null for none or past the bone count) and the three other
    // tables (null for none).
    const std::uint8_t* GetReservedBytes() const;
    const void* GetBoneData(std::uint32_t inIndex) const;
    const void* GetTable(std::uint32_t inIndex) const;
    static constexpr std::uint32_t kTableCount = 3;

protected:
    ~TsSkeleton() override = default;
};
