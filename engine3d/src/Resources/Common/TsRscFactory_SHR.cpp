#include "resources/TsRscFactory_SHR.h"

#include "core/TsCore_Assert.h"
#include "core/TsCore_Report.h"
#include "core/TsLibC_Memory.h"
#include "core/TsLibC_String.h"

namespace {

constexpr std::size_t kImageAlignment = 16;

void ReportInvalidFormat(const RscUID inUID) {
    char text[64];
    ts::libc::Sprintf(text, sizeof(text), "Invalid rsc format (UID: 0x%X) !", inUID);
    ts::core::Report(ts::core::REPORT_WARNING, text, __FILE__, "RscFactory_SHR::PrefetchRsc", __LINE__);
}

} // namespace

// Each instance keeps the factory that made it: the last release needs no look-up of its type's
// factory, nor a check that one exists.
std::uint32_t RscInstHeader::ReleaseReference() {
    if (refCpt < 2) {
        factory->FreeInstance(factory->GetInterface(this));
        return 0;
    }
    return static_cast<std::uint32_t>(--refCpt);
}

RscFactory_SHR::RscFactory_SHR() : mDescs(ts::mem::ALLOC_FLAGS_STL) {}

// Instances still alive then are their holders' fault: their images go with the factory.
RscFactory_SHR::~RscFactory_SHR() {
    for (const Desc& desc : mDescs) {
        TS_ASSERT(desc.head == nullptr);
        if (desc.ptr != nullptr) {
            Free(desc.ptr, desc.bsize);
        }
    }
    mDescs.free();
}

bool RscFactory_SHR::Init() {
    return true;
}

void RscFactory_SHR::Shut() {}

bool RscFactory_SHR::GetDescInfo(const std::uint32_t inIndex, RscUID* const outUID, std::uint32_t* const outInstances,
                                 std::uint32_t* const outRefCount, std::uint32_t* const outBSize) const {
    RscUID uid = 0;
    std::uint32_t instances = 0;
    std::uint32_t refCount = 0;
    std::uint32_t bsize = 0;
    const bool inRange = inIndex < mDescs.size();
    if (inRange) {
        const Desc& desc = mDescs[inIndex];
        uid = desc.uid;
        bsize = desc.bsize;
        for (const RscInstHeader* inst = desc.head; inst != nullptr; inst = inst->inst.next) {
            ++instances;
            refCount += static_cast<std::uint32_t>(inst->refCpt);
            bsize += inst->size;
        }
    }
    if (outUID != nullptr) {
        *outUID = uid;
    }
    if (outInstances != nullptr) {
        *outInstances = instances;
    }
    if (outRefCount != nullptr) {
        *outRefCount = refCount;
    }
    if (outBSize != nullptr) {
        *outBSize = bsize;
    }
    return inRange;
}

bool RscFactory_SHR::HasRsc(const RscUID inUID) const {
    return FindDesc(inUID, nullptr) != nullptr;
}

void* RscFactory_SHR::Alloc(const std::uint32_t inBSize) {
    return ts::mem::AllocA(inBSize, kImageAlignment, ts::mem::ALLOC_FLAGS_2);
}

void RscFactory_SHR::Free(void* const inPtr, std::uint32_t /*inBSize*/) {
    ts::mem::Free(inPtr);
}

std::uint32_t RscFactory_SHR::GetLoadBSize(const RscUID inUID, const std::uint32_t inDatBSize) const {
    return inUID != 0 ? inDatBSize : 0;
}

bool RscFactory_SHR::PrefetchRsc(const RscUID inUID, void* const inImage, const std::uint32_t inBSize) {
    if (inUID == 0 || inImage == nullptr || inBSize == 0 || HasRsc(inUID)) {
        return false;
    }
    if (!CheckFormat(inImage, inBSize) || !TranslateRsc(inImage, inBSize)) {
        ReportInvalidFormat(inUID);
        return false;
    }
    Desc* const desc = AddDesc(inUID, nullptr);
    TS_ASSERT(desc);
    if (desc == nullptr) {
        return false;
    }
    *desc = {inImage, inBSize, inUID, GetInstanceMode(inImage, inBSize), nullptr};
    return true;
}

bool RscFactory_SHR::FreeRsc(const RscUID inUID) {
    if (inUID == 0) {
        return false;
    }
    std::uint32_t index = 0;
    const Desc* const desc = FindDesc(inUID, &index);
    if (desc == nullptr) {
        return true;
    }
    if (desc->head != nullptr) {
        return false;
    }
    if (desc->ptr != nullptr) {
        Free(desc->ptr, desc->bsize);
    }
    RemoveDesc(index);
    return true;
}

TsResource* RscFactory_SHR::CreateInstance(const RscUID inUID) {
    std::uint32_t index = 0;
    Desc* const desc = FindDesc(inUID, &index);
    if (desc == nullptr) {
        return nullptr;
    }
    TS_ASSERT(desc->bsize);
    TS_ASSERT(desc->uid);
    RscInstHeader* inst = nullptr;
    switch (desc->mode) {
    case MODE_SHARED:
        if (desc->head != nullptr) {
            TS_ASSERT(desc->head->refCpt > 0);
            desc->head->refCpt += 1;
            return GetInterface(desc->head);
        }
        inst = CreateAndLink(index, desc->ptr, desc->bsize);
        break;
    case MODE_PER_CALL:
        inst = CreateAndLink(index, desc->ptr, desc->bsize);
        break;
    case MODE_FIRST_OWNS:
        if (desc->head == nullptr) {
            TS_ASSERT(desc->ptr);
            void* const image = desc->ptr;
            inst = CreateAndLink(index, image, desc->bsize);
            if (inst != nullptr) {
                mDescs[index].ptr = nullptr;
            }
        } else {
            TS_ASSERT(desc->ptr == nullptr);
            const RscInstHeader* const from = desc->head;
            const void* const fromPtr = from->data;
            TS_ASSERT(fromPtr);
            void* const copy = CopyImage(fromPtr, from->size);
            inst = copy != nullptr ? CreateAndLink(index, copy, from->size) : nullptr;
            if (copy != nullptr && inst == nullptr) {
                Free(copy, from->size);
            }
        }
        break;
    case MODE_COPY: {
        void* const copy = CopyImage(desc->ptr, desc->bsize);
        inst = copy != nullptr ? CreateAndLink(index, copy, desc->bsize) : nullptr;
        if (copy != nullptr && inst == nullptr) {
            Free(copy, desc->bsize);
        }
        break;
    }
    case MODE_NO_IMAGE:
        inst = CreateAndLink(index, nullptr, 0);
        break;
    default:
        ts::core::Report(ts::core::REPORT_WARNING, "Unsupported sharing mode !", __FILE__,
                         "RscFactory_SHR::CreateInstance", __LINE__);
        return nullptr;
    }
    return inst != nullptr ? GetInterface(inst) : nullptr;
}

void RscFactory_SHR::FreeInstance(TsResource* const inItf) {
    if (inItf == nullptr) {
        return;
    }
    std::uint32_t index = 0;
    Desc* const desc = FindDesc(inItf->GetUID(), &index);
    if (desc == nullptr) {
        return;
    }
    RscInstHeader* const inst = static_cast<RscInstHeader*>(inItf->GetInstance());
    TS_ASSERT(inst->factory == this);
    if (inst->inst.prev != nullptr) {
        inst->inst.prev->inst.next = inst->inst.next;
    } else {
        desc->head = inst->inst.next;
    }
    if (inst->inst.next != nullptr) {
        inst->inst.next->inst.prev = inst->inst.prev;
    }
    void* const data = inst->data;
    const std::uint32_t size = inst->size;
    DestroyInstanceObject(desc, inst);
    if (desc->mode == MODE_FIRST_OWNS || desc->mode == MODE_COPY) {
        Free(data, size);
    }
    if (desc->head == nullptr) {
        if (desc->ptr != nullptr) {
            Free(desc->ptr, desc->bsize);
        }
        RemoveDesc(index);
    }
}

RscFactory_SHR::Desc* RscFactory_SHR::AddDesc(const RscUID inUID, std::uint32_t* const outIndex) {
    if (inUID == 0) {
        return nullptr;
    }
    TS_ASSERT(!FindDesc(inUID, nullptr));
    if (FindDesc(inUID, nullptr) != nullptr) {
        return nullptr;
    }
    // low never passes high and ends within 0..size, so only the neighbours' order is checked below.
    std::uint32_t low = 0;
    std::uint32_t high = mDescs.size();
    while (low < high) {
        const std::uint32_t middle = (low + high) / 2;
        if (mDescs[middle].uid > inUID) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    const Desc zeroed = {};
    Desc* const desc = mDescs.insert(mDescs.begin() + low, zeroed);
    if (desc == nullptr) {
        return nullptr;
    }
    // Fails when a caller rewrote the UID of a descriptor it was given.
    TS_ASSERT(low == 0 || mDescs[low - 1].uid < inUID);
    TS_ASSERT(low + 1 == mDescs.size() || mDescs[low + 1].uid > inUID);
    if (outIndex != nullptr) {
        *outIndex = low;
    }
    return desc;
}

RscFactory_SHR::Desc* RscFactory_SHR::FindDesc(const RscUID inUID, std::uint32_t* const outIndex) const {
    if (inUID == 0 || mDescs.size() == 0) {
        return nullptr;
    }
    std::uint32_t low = 0;
    std::uint32_t high = mDescs.size() - 1;
    for (;;) {
        const std::uint32_t middle = (low + high) / 2;
        const RscUID uid = mDescs[middle].uid;
        if (uid == inUID) {
            if (outIndex != nullptr) {
                *outIndex = middle;
            }
            return const_cast<Desc*>(mDescs.begin() + middle);
        }
        if (low == high) {
            return nullptr;
        }
        if (uid > inUID) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
}

bool RscFactory_SHR::TranslateRsc(void* /*inImage*/, std::uint32_t /*inBSize*/) {
    return true;
}

void RscFactory_SHR::InitInstanceObject(RscInstHeader* const inInst, const Desc* const inDesc, void* const inImage,
                                        const std::uint32_t inBSize) {
    TS_ASSERT(inInst);
    TS_ASSERT(inDesc);
    if (inInst == nullptr || inDesc == nullptr) {
        return;
    }
    inInst->factory = this;
    inInst->data = inImage;
    inInst->size = inBSize;
    inInst->uid = inDesc->uid;
    inInst->refCpt = 1;
    inInst->inst = {nullptr, nullptr};
}

void* RscFactory_SHR::CopyImage(const void* const inImage, const std::uint32_t inBSize) {
    void* const copy = inImage != nullptr ? Alloc(inBSize) : nullptr;
    if (copy != nullptr) {
        ts::libc::Memcpy(copy, inImage, inBSize);
    }
    return copy;
}

RscInstHeader* RscFactory_SHR::CreateAndLink(const std::uint32_t inIndex, void* const inImage,
                                             const std::uint32_t inBSize) {
    Desc& desc = mDescs[inIndex];
    RscInstHeader* const inst = CreateInstanceObject(&desc, inImage, inBSize);
    if (inst == nullptr) {
        return nullptr;
    }
    TS_ASSERT(inst->inst.next == nullptr);
    TS_ASSERT(inst->inst.prev == nullptr);
    inst->inst.next = desc.head;
    if (desc.head != nullptr) {
        desc.head->inst.prev = inst;
    }
    desc.head = inst;
    return inst;
}

void RscFactory_SHR::RemoveDesc(const std::uint32_t inIndex) {
    mDescs.erase(mDescs.begin() + inIndex);
}
