#include "resources/TsMorphAnim.h"

#include "core/TsCore_STL_I.h"
#include "managers/TsRscManager.h"
#include "resources/TsAnimCtrl.h"
#include "resources/TsMorphAnimImage.h"
#include "resources/TsRscFactory_SHR.h"

#include <algorithm>

namespace {

using ts::anim::KeyCache;
using ts::rsc::MorphAnimHeader;
using ts::rsc::MorphAnimTarget;

class MorphAnimInstance final : public RscInstance<TsMorphAnim> {
public:
    MorphAnimInstance() : caches(ts::mem::ALLOC_FLAGS_STL) {}

    const MorphAnimHeader& Header() const { return *static_cast<const MorphAnimHeader*>(data); }
    // The factory checked the table and every controller when it took the image.
    const MorphAnimTarget* Targets() const {
        return ts::rsc::ImageAt<MorphAnimTarget>(data, size, Header().targetsOffset, Header().targetCount);
    }
    const TsAnimCtrl* Ctrl(const MorphAnimTarget& target) const {
        return ts::rsc::ImageAt<TsAnimCtrl>(data, size, target.ctrlOffset);
    }

    ts::sysvector<KeyCache> caches; // one per target
};

MorphAnimInstance& InstanceOf(TsMorphAnimBase* const inItf) {
    return *static_cast<MorphAnimInstance*>(static_cast<TsMorphAnim*>(inItf));
}

const MorphAnimInstance& InstanceOf(const TsMorphAnimBase* const inItf) {
    return *static_cast<const MorphAnimInstance*>(static_cast<const TsMorphAnim*>(inItf));
}

class MorphAnimFactory final : public RscFactory_SHR {
public:
    RscClassUID GetClassUID() const override { return TsMorphAnim::kClassUID; }

    bool CheckFormat(const void* const inImage, const std::uint32_t inBSize) const override {
        if (!ts::rsc::CheckImageHeader(inImage, inBSize, ts::rsc::kMorphAnimFormat)) {
            return false;
        }
        const auto& header = *static_cast<const MorphAnimHeader*>(inImage);
        return header.targetCount == 0 ||
               ts::rsc::ImageAt<MorphAnimTarget>(inImage, inBSize, header.targetsOffset, header.targetCount) != nullptr;
    }

    // Every target needs its controller: sampling one that is missing has no fallback.
    bool TranslateRsc(void* const inImage, const std::uint32_t inBSize) override {
        const auto& header = *static_cast<const MorphAnimHeader*>(inImage);
        const MorphAnimTarget* const targets =
            ts::rsc::ImageAt<MorphAnimTarget>(inImage, inBSize, header.targetsOffset, header.targetCount);
        for (std::uint32_t i = 0; i < header.targetCount; ++i) {
            if (!ts::anim::IsCtrlInImage(inImage, inBSize, targets[i].ctrlOffset, ts::anim::CHANNEL_FLOAT)) {
                return false;
            }
        }
        return true;
    }

    std::uint32_t GetInstanceMode(const void* /*inImage*/, std::uint32_t /*inBSize*/) const override {
        return MODE_PER_CALL;
    }

    TsResource* GetInterface(RscInstHeader* const inInst) const override {
        return static_cast<MorphAnimInstance*>(inInst);
    }

    RscInstHeader* CreateInstanceObject(const Desc* const inDesc, void* const inImage,
                                        const std::uint32_t inBSize) override {
        RscInstHeader* const inst = NewInstanceObject<MorphAnimInstance>(inDesc, inImage, inBSize);
        if (inst == nullptr) {
            return nullptr;
        }
        auto* const instance = static_cast<MorphAnimInstance*>(inst);
        const std::uint32_t count = instance->Header().targetCount;
        const KeyCache empty = {};
        instance->caches.resize(count, empty);
        if (instance->caches.size() != count) {
            DeleteInstanceObject<MorphAnimInstance>(inst);
            return nullptr;
        }
        return inst;
    }

    void DestroyInstanceObject(const Desc* /*inDesc*/, RscInstHeader* const inInst) override {
        DeleteInstanceObject<MorphAnimInstance>(inInst);
    }
};

} // namespace

bool TsMorphAnimBase::GetTargetWeight(const float inT, float* const outWeights, const std::uint32_t inFirst,
                                      const std::uint32_t inLast) {
    MorphAnimInstance& instance = InstanceOf(this);
    const std::uint32_t count = instance.Header().targetCount;
    if (outWeights == nullptr || inFirst >= count || inLast < inFirst) {
        return false;
    }
    const MorphAnimTarget* const targets = instance.Targets();
    const std::uint32_t last = std::min(inLast, count - 1);
    for (std::uint32_t i = inFirst; i <= last; ++i) {
        const MorphAnimTarget& target = targets[i];
        float weight = 0.0f;
        ts::anim::GetFpCtrlValue(instance.Ctrl(target), &instance.caches[i], inT, &weight);
        if (target.clamp != 0) {
            weight = std::min(std::max(weight, target.min), target.max);
        }
        outWeights[i - inFirst] = weight;
    }
    return true;
}

TsMorphAnim* TsMorphAnim::Create(const RscUID inUID) {
    RscFactory* const factory = RscManager::FindFactory(kClassUID);
    return factory != nullptr ? static_cast<TsMorphAnim*>(factory->CreateInstance(inUID)) : nullptr;
}

RscFactory* TsMorphAnim::CreateFactory() {
    return ts::NewRscFactory<MorphAnimFactory>();
}

float TsMorphAnim::GetStartTime() const {
    return InstanceOf(this).Header().startTime;
}

float TsMorphAnim::GetEndTime() const {
    return InstanceOf(this).Header().endTime;
}

float TsMorphAnim::GetDuration() const {
    return GetEndTime() - GetStartTime();
}

std::uint32_t TsMorphAnim::GetNbTargets() const {
    return InstanceOf(this).Header().targetCount;
}

std::uint32_t TsMorphAnim::GetTargetId(const std::uint32_t inIndex) const {
    const MorphAnimInstance& instance = InstanceOf(this);
    return inIndex < instance.Header().targetCount ? instance.Targets()[inIndex].targetId : 0;
}
