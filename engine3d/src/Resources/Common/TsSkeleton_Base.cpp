#include "resources/TsSkeleton.h"

#include "core/TsCore_Assert.h"
#include "core/TsCore_Math.h"
#include "core/TsLibC_Memory.h"
#include "managers/TsRscManager.h"
#include "resources/TsRscFactory_SHR.h"
#include "resources/TsSkeletonImage.h"

#include <cstddef>

namespace {

using ts::math::Matrix;
using ts::math::TRS;
using ts::rsc::SkeletonHeader;

class SkeletonInstance final : public RscInstance<TsSkeleton> {
public:
    const SkeletonHeader& Header() const { return *static_cast<const SkeletonHeader*>(data); }
    std::uint32_t Count() const { return Header().boneCount; }
    // The factory checked every table when it took the image.
    const RscUID* BoneUIDs() const { return ts::rsc::ImageAt<RscUID>(data, size, Header().boneUIDsOffset, Count()); }
    const TRS* RestPose() const { return ts::rsc::ImageAt<TRS>(data, size, Header().restPoseOffset, Count()); }
    const Matrix* InvBind() const { return ts::rsc::ImageAt<Matrix>(data, size, Header().invBindOffset, Count()); }
};

const SkeletonInstance& InstanceOf(const TsSkeletonBase* const inItf) {
    return *static_cast<const SkeletonInstance*>(static_cast<const TsSkeleton*>(inItf));
}

// Every bone but the first, which is always taken as a root, names a parent before it or none.
bool AreParentsOrdered(const TRS* const inPose, const std::uint32_t inCount) {
    for (std::uint32_t i = 1; i < inCount; ++i) {
        if (inPose[i].parent < -1 || inPose[i].parent >= static_cast<std::int64_t>(i)) {
            return false;
        }
    }
    return true;
}

class SkeletonFactory final : public RscFactory_SHR {
public:
    RscClassUID GetClassUID() const override { return TsSkeleton::kClassUID; }

    bool CheckFormat(const void* const inImage, const std::uint32_t inBSize) const override {
        if (!ts::rsc::CheckImageHeader(inImage, inBSize, ts::rsc::kSkeletonFormat)) {
            return false;
        }
        const auto& header = *static_cast<const SkeletonHeader*>(inImage);
        const std::uint32_t count = header.boneCount;
        if (count == 0 || ts::rsc::ImageAt<RscUID>(inImage, inBSize, header.boneUIDsOffset, count) == nullptr ||
            !ts::rsc::IsInImage(inBSize, header.restPoseOffset, sizeof(TRS), count, ts::rsc::kRestPoseAlignment) ||
            ts::rsc::ImageAt<Matrix>(inImage, inBSize, header.invBindOffset, count) == nullptr) {
            return false;
        }
        return AreParentsOrdered(ts::rsc::ImageAt<TRS>(inImage, inBSize, header.restPoseOffset, count), count);
    }

    // The tables the engine does not read must still point inside the image.
    bool TranslateRsc(void* const inImage, const std::uint32_t inBSize) override {
        constexpr std::uint32_t kUnreadFields[] = {
            offsetof(SkeletonHeader, boneTableOffset), offsetof(SkeletonHeader, tableOffsets[0]),
            offsetof(SkeletonHeader, tableOffsets[1]), offsetof(SkeletonHeader, tableOffsets[2])};
        for (const std::uint32_t field : kUnreadFields) {
            if (!TranslatePointer(inImage, inBSize, field)) {
                return false;
            }
        }
        const auto& header = *static_cast<const SkeletonHeader*>(inImage);
        if (header.boneTableOffset == 0) {
            return true;
        }
        const std::uint32_t* const table =
            ts::rsc::ImageAt<std::uint32_t>(inImage, inBSize, header.boneTableOffset, header.boneCount);
        if (table == nullptr) {
            return false;
        }
        for (std::uint32_t i = 0; i < header.boneCount; ++i) {
            if (table[i] >= inBSize) {
                return false;
            }
        }
        return true;
    }

    std::uint32_t GetInstanceMode(const void* /*inImage*/, std::uint32_t /*inBSize*/) const override {
        return MODE_SHARED;
    }

    TsResource* GetInterface(RscInstHeader* const inInst) const override {
        return static_cast<SkeletonInstance*>(inInst);
    }

    RscInstHeader* CreateInstanceObject(const Desc* const inDesc, void* const inImage,
                                        const std::uint32_t inBSize) override {
        return NewInstanceObject<SkeletonInstance>(inDesc, inImage, inBSize);
    }

    void DestroyInstanceObject(const Desc* /*inDesc*/, RscInstHeader* const inInst) override {
        DeleteInstanceObject<SkeletonInstance>(inInst);
    }
};

} // namespace

void TsSkeletonBase::InitState(ts::sysvector<TRS>* const ioStates) const {
    const SkeletonInstance& instance = InstanceOf(this);
    const std::uint32_t count = instance.Count();
    TS_ASSERT(count > 0);
    if (ioStates == nullptr) {
        return;
    }
    if (ioStates->size() < count) {
        const TRS zero = {};
        ioStates->resize(count, zero);
    }
    if (ioStates->size() >= count) {
        ts::libc::Memcpy(ioStates->begin(), instance.RestPose(), sizeof(TRS) * count);
    }
}

void TsSkeletonBase::InitTarget(Target* const ioTarget) const {
    const std::uint32_t count = InstanceOf(this).Count();
    TS_ASSERT(count > 0);
    if (ioTarget == nullptr) {
        return;
    }
    Matrix zero;
    ts::math::MatrixZero(&zero);
    for (ts::sysvector<Matrix>* const matrices : {&ioTarget->boneTR, &ioTarget->skinTR}) {
        if (matrices->size() < count) {
            matrices->resize(count, zero);
        }
    }
}

bool TsSkeletonBase::ComputeTarget(Target* const outTarget, ts::sysvector<TRS>* const ioStates) const {
    const SkeletonInstance& instance = InstanceOf(this);
    const std::uint32_t count = instance.Count();
    TS_ASSERT(count > 0);
    if (outTarget == nullptr || ioStates == nullptr || ioStates->size() < count || outTarget->boneTR.size() < count ||
        outTarget->skinTR.size() < count) {
        return false;
    }
    TRS* const states = ioStates->begin();
    states[0].parent = -1;
    Matrix* const bones = outTarget->boneTR.begin();
    ts::math::MatrixArraySetTRS(bones, states, static_cast<int>(count));
    ts::math::MatrixArrayMultiply(outTarget->skinTR.begin(), instance.InvBind(), bones, static_cast<int>(count));
    return true;
}

TsSkeleton* TsSkeleton::Create(const RscUID inUID) {
    RscFactory* const factory = RscManager::FindFactory(kClassUID);
    return factory != nullptr ? static_cast<TsSkeleton*>(factory->CreateInstance(inUID)) : nullptr;
}

RscFactory* TsSkeleton::CreateFactory() {
    return ts::NewRscFactory<SkeletonFactory>();
}

std::uint32_t TsSkeleton::GetNbBones() const {
    return InstanceOf(this).Count();
}

const RscUID* TsSkeleton::GetBoneUIDs() const {
    return InstanceOf(this).BoneUIDs();
}

RscUID TsSkeleton::GetBoneUID(const std::uint32_t inIndex) const {
    const SkeletonInstance& instance = InstanceOf(this);
    return inIndex < instance.Count() ? instance.BoneUIDs()[inIndex] : 0;
}

std::int32_t TsSkeleton::FindBone(const RscUID inUID) const {
    const SkeletonInstance& instance = InstanceOf(this);
    const RscUID* const uids = instance.BoneUIDs();
    for (std::uint32_t i = 0; i < instance.Count(); ++i) {
        if (uids[i] == inUID) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

const TRS* TsSkeleton::GetRestPose() const {
    return InstanceOf(this).RestPose();
}

const Matrix* TsSkeleton::GetInvBindMatrices() const {
    return InstanceOf(this).InvBind();
}

const std::uint8_t* TsSkeleton::GetReservedBytes() const {
    return InstanceOf(this).Header().unused;
}

const void* TsSkeleton::GetBoneData(const std::uint32_t inIndex) const {
    const SkeletonInstance& instance = InstanceOf(this);
    const std::uint32_t* const table = ts::rsc::ImageAt<std::uint32_t>(
        instance.data, instance.size, instance.Header().boneTableOffset, instance.Count());
    if (table == nullptr || inIndex >= instance.Count()) {
        return nullptr;
    }
    return ts::rsc::ImageAt<std::uint8_t>(instance.data, instance.size, table[inIndex]);
}

const void* TsSkeleton::GetTable(const std::uint32_t inIndex) const {
    const SkeletonInstance& instance = InstanceOf(this);
    return inIndex < kTableCount
               ? ts::rsc::ImageAt<std::uint8_t>(instance.data, instance.size, instance.Header().tableOffsets[inIndex])
               : nullptr;
}
