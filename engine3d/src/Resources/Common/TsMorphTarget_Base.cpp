#include "resources/TsMorphTarget.h"

#include "managers/TsRscManager.h"
#include "resources/TsRscFactory_SHR.h"

#include <cstddef>

namespace {

using ts::rsc::MorphDelta;
using ts::rsc::MorphTargetHeader;

class MorphTargetInstance final : public RscInstance<TsMorphTarget> {
public:
    const MorphTargetHeader& Header() const { return *static_cast<const MorphTargetHeader*>(data); }
};

const MorphTargetInstance& InstanceOf(const TsMorphTarget* const inItf) {
    return *static_cast<const MorphTargetInstance*>(inItf);
}

class MorphTargetFactory final : public RscFactory_SHR {
public:
    RscClassUID GetClassUID() const override { return TsMorphTarget::kClassUID; }

    bool CheckFormat(const void* const inImage, const std::uint32_t inBSize) const override {
        if (!ts::rsc::CheckImageHeader(inImage, inBSize, ts::rsc::kMorphTargetFormat)) {
            return false;
        }
        const auto& header = *static_cast<const MorphTargetHeader*>(inImage);
        return header.deltaCount == 0 ||
               ts::rsc::ImageAt<MorphDelta>(inImage, inBSize, header.deltasOffset, header.deltaCount) != nullptr;
    }

    bool TranslateRsc(void* const inImage, const std::uint32_t inBSize) override {
        return TranslatePointer(inImage, inBSize, offsetof(MorphTargetHeader, deltasOffset));
    }

    std::uint32_t GetInstanceMode(const void* /*inImage*/, std::uint32_t /*inBSize*/) const override {
        return MODE_SHARED;
    }

    TsResource* GetInterface(RscInstHeader* const inInst) const override {
        return static_cast<MorphTargetInstance*>(inInst);
    }

    RscInstHeader* CreateInstanceObject(const Desc* const inDesc, void* const inImage,
                                        const std::uint32_t inBSize) override {
        return NewInstanceObject<MorphTargetInstance>(inDesc, inImage, inBSize);
    }

    void DestroyInstanceObject(const Desc* /*inDesc*/, RscInstHeader* const inInst) override {
        DeleteInstanceObject<MorphTargetInstance>(inInst);
    }
};

} // namespace

TsMorphTarget* TsMorphTarget::Create(const RscUID inUID) {
    RscFactory* const factory = RscManager::FindFactory(kClassUID);
    return factory != nullptr ? static_cast<TsMorphTarget*>(factory->CreateInstance(inUID)) : nullptr;
}

RscFactory* TsMorphTarget::CreateFactory() {
    return ts::NewRscFactory<MorphTargetFactory>();
}

std::uint32_t TsMorphTarget::GetTargetId() const {
    return InstanceOf(this).Header().targetId;
}

std::uint32_t TsMorphTarget::GetNbDeltas() const {
    return InstanceOf(this).Header().deltaCount;
}

const MorphDelta* TsMorphTarget::GetDeltas() const {
    const MorphTargetInstance& instance = InstanceOf(this);
    const MorphTargetHeader& header = instance.Header();
    return header.deltaCount != 0
               ? ts::rsc::ImageAt<MorphDelta>(instance.data, instance.size, header.deltasOffset, header.deltaCount)
               : nullptr;
}
