#include "objects/TsDpyObject.h"

#include "core/TsCore_Assert.h"
#include "managers/TsDpyManager.h"

void TsDpyObject_PC::InitDpyObject() {
    frameStamp = -1;
    chainHead = -1;
    drawCount = 0;
    refCpt = 1;
}

bool TsDpyObject_PC::ShutDpyObject(TsDpyObject* const inITF) {
    TS_ASSERT(refCpt > 0);
    if (refCpt == 0) {
        // Already gone through its last release: going on would destroy it twice.
        return false;
    }
    if (refCpt >= 2) {
        --refCpt;
        return false;
    }
    TS_ASSERT(inITF);
    if (!DpyManager::IsStampInUse(frameStamp)) {
        refCpt = 0;
        return true;
    }
    // The garbager's later Release runs this again, until the display no longer uses the object.
    DpyManager::AddToGarbager(inITF);
    return false;
}

void TsDpyObject_PC::DestroyDpyObject() {
    void* const block = dynamic_cast<void*>(this);
    this->~TsDpyObject_PC();
    ts::mem::Free(block);
}
