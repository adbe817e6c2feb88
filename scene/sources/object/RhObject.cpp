/*
 * Implements the counted lifetime of scene objects and their storage on the engine heap.
 */
#include "RhObject.h"

#include "core/TsCore_Mem.h"

std::uint32_t RhObject::ReleaseChecked(const bool inHasReference) {
    if (!inHasReference) {
        return 0;
    }
    if (refCpt == 1) {
        // Shut runs before delete because a virtual call from the base destructor would no longer
        // reach the derived overrides.
        Shut();
        delete this;
        return 0;
    }
    return --refCpt;
}

void* RhObject::operator new(const std::size_t inBSize) noexcept {
    return ts::mem::Alloc(inBSize, ts::mem::ALLOC_FLAGS_1);
}

void RhObject::operator delete(void* const inBlock) noexcept {
    ts::mem::Free(inBlock);
}

bool RhObject::Init() {
    refCpt = 1;
    return true;
}
