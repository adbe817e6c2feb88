#include "TsDpyManager_State.h"

#include "core/TsCore_Assert.h"
#include "kernel/TsInterface.h"
#include "src/Kernel/Common/TsDpy_Fail.h"

#include <cstdio>

namespace DpyManager {

ts::sysvector<TsInterface*> garbageLists[2] = {ts::sysvector<TsInterface*>(ts::mem::ALLOC_FLAGS_STL),
                                               ts::sysvector<TsInterface*>(ts::mem::ALLOC_FLAGS_STL)};

void AddToGarbager(TsInterface* const inItf) {
    TS_ASSERT(gDpy.garbager);
    if (gDpy.garbager == nullptr || inItf == nullptr) {
        return;
    }
    for (TsInterface* const itf : *gDpy.garbager) {
        TS_ASSERT(itf);
        if (itf == inItf) {
            // A second entry would release the interface twice.
            char text[64];
            std::snprintf(text, sizeof(text), "Interface 0x%016llx is already garbaging !",
                          static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(inItf)));
            TS_DPY_FAIL(text);
            return;
        }
    }
    gDpy.garbager->push_back(inItf);
}

void FlushGarbager() {
    if (gDpy.garbager == nullptr) {
        return;
    }
    ts::sysvector<TsInterface*>& previous = *gDpy.garbager;
    ts::sysvector<TsInterface*>& next = gDpy.garbager == &garbageLists[0] ? garbageLists[1] : garbageLists[0];
    next.clear();
    gDpy.garbager = &next;
    // Releases that queue themselves again land in the new current list.
    for (TsInterface* const itf : previous) {
        TS_ASSERT(itf);
        if (itf != nullptr) {
            itf->Release();
        }
    }
}

} // namespace DpyManager
