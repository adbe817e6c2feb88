#pragma once
// The factory of one scene-layer model kind T: it keeps each loaded image in a Desc and makes at
// most one shared resource object per image; releasing that object's last reference unloads the
// model. T gives its class UID (kClassUID), its image check (CheckImage), its constructor from
// (factory, data, size, UID) and the resources it pins (PinDependencies).

#include "RhResource.h"

#include "core/TsCore_Assert.h"
#include "core/TsCore_Mem.h"
#include "core/TsCore_Mem_I.h"
#include "core/TsCore_Report.h"
#include "core/TsCore_STL_I.h"
#include "core/TsLibC_String.h"
#include "resources/TsRscFactory.h"

#include <cstdint>

template <typename T> class RhFactory final : public RscFactory {
public:
    struct Desc {
        void* data;
        std::uint32_t size;
        RscUID uid;
        T* inst; // null while no resource object exists
    };

    // The bytes an instance adds to its image in the statistics.
    static constexpr std::uint32_t kInstanceBSize = 20;

    RhFactory() : mDescs(ts::mem::ALLOC_FLAGS_VECTOR) {}
    RhFactory(const RhFactory&) = delete;
    RhFactory& operator=(const RhFactory&) = delete;
    // Objects still alive then are their holders' fault; the images go with the factory.
    ~RhFactory() override {
        for (const Desc& desc : mDescs) {
            TS_ASSERT(desc.inst == nullptr);
            Free(desc.data, desc.size);
        }
        mDescs.free();
    }

    // The model of that UID with one reference for the caller; null when it is not loaded or the
    // kind's factory is not registered.
    static T* getInstance(const RscUID inUID) {
        return sFactory != nullptr ? static_cast<T*>(sFactory->CreateInstance(inUID)) : nullptr;
    }
    // The factory getInstance uses; null when none.
    static void SetGlobal(RhFactory* const inFactory) { sFactory = inFactory; }

    bool Init() override { return true; }
    void Shut() override {}
    RscClassUID GetClassUID() const override { return T::kClassUID; }

    bool GetDescInfo(const std::uint32_t inIndex, RscUID* const outUID, std::uint32_t* const outInstances,
                     std::uint32_t* const outRefCount, std::uint32_t* const outBSize) const override {
        const Desc* const desc = inIndex < mDescs.size() ? &mDescs[inIndex] : nullptr;
        const T* const inst = desc != nullptr ? desc->inst : nullptr;
        SetOutput(outUID, desc != nullptr ? desc->uid : 0);
        SetOutput(outInstances, inst != nullptr ? 1 : 0);
        SetOutput(outRefCount, inst != nullptr ? inst->GetRefCount() : 0);
        SetOutput(outBSize, desc != nullptr ? desc->size + (inst != nullptr ? kInstanceBSize : 0) : 0);
        return desc != nullptr;
    }

    bool HasRsc(const RscUID inUID) const override { return Find(inUID) != nullptr; }
    void* Alloc(const std::uint32_t inBSize) override { return ts::mem::AllocA(inBSize, 16, ts::mem::ALLOC_FLAGS_1); }
    void Free(void* const inPtr, std::uint32_t /*inBSize*/) override { ts::mem::Free(inPtr); }
    std::uint32_t GetLoadBSize(const RscUID inUID, const std::uint32_t inDatBSize) const override {
        return inUID != 0 ? inDatBSize : 0;
    }

    bool CheckFormat(const void* const inImage, const std::uint32_t inBSize) const override {
        char reason[128];
        return T::CheckImage(inImage, inBSize, reason, sizeof(reason));
    }

    bool PrefetchRsc(const RscUID inUID, void* const inImage, const std::uint32_t inBSize) override {
        if (inImage == nullptr || inBSize == 0 || HasRsc(inUID)) {
            return false;
        }
        char reason[128];
        if (!T::CheckImage(inImage, inBSize, reason, sizeof(reason))) {
            char text[192];
            ts::libc::Sprintf(text, sizeof(text), "Invalid rsc UID[%d]: %s\n", static_cast<int>(inUID), reason);
            ts::core::Report(ts::core::REPORT_MESSAGE, text, __FILE__, "RhFactory::PrefetchRsc", __LINE__);
            return false;
        }
        mDescs.push_back({inImage, inBSize, inUID, nullptr});
        return true;
    }

    bool FreeRsc(const RscUID inUID) override {
        Desc* const desc = Find(inUID);
        if (desc == nullptr || desc->inst != nullptr) {
            return false;
        }
        Remove(desc);
        return true;
    }

    TsResource* CreateInstance(const RscUID inUID) override {
        Desc* const desc = Find(inUID);
        if (desc == nullptr || desc->data == nullptr) {
            return nullptr;
        }
        if (desc->inst != nullptr) {
            desc->inst->AddRef();
            return desc->inst;
        }
        void* const block = ts::mem::AllocA(sizeof(T), 16, ts::mem::ALLOC_FLAGS_1);
        if (block == nullptr) {
            return nullptr;
        }
        T* const inst = ts::ConstructInPlace<T>(block, this, desc->data, desc->size, desc->uid);
        desc->inst = inst;
        // Pinning may load nothing but instances; the Desc may move only if it pins a model of
        // this very kind, which PinDependencies never does.
        inst->PinDependencies();
        return inst;
    }

    void FreeInstance(TsResource* const inItf) override {
        if (inItf == nullptr) {
            return;
        }
        Desc* const desc = Find(inItf->GetUID());
        if (desc == nullptr) {
            return;
        }
        TS_ASSERT(desc->inst == inItf);
        if (desc->inst != inItf) {
            return;
        }
        ts::mem::Free(ts::DestructInPlace(desc->inst));
        Remove(desc);
    }

private:
    template <typename V> static void SetOutput(V* const outValue, const std::uint32_t inValue) {
        if (outValue != nullptr) {
            *outValue = inValue;
        }
    }

    Desc* Find(const RscUID inUID) const {
        for (const Desc& desc : mDescs) {
            if (desc.uid == inUID && inUID != 0) {
                return const_cast<Desc*>(&desc);
            }
        }
        return nullptr;
    }

    void Remove(Desc* const inDesc) {
        Free(inDesc->data, inDesc->size);
        mDescs.erase(inDesc);
    }

    static inline RhFactory* sFactory = nullptr;
    ts::sysvector<Desc> mDescs;
};
