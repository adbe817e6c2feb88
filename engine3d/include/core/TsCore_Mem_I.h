#pragma once
// Building and tearing down engine objects in memory from the memory service:
//     T* object = ts::ConstructInPlace<T>(ts::mem::Alloc(sizeof(T), flags));
//     ts::mem::Free(ts::DestructInPlace(object));

#include "TsCore_Assert.h"

#include <new>
#include <utility>

namespace ts {

// Null (after asserting) for a null block, so a failed allocation never gets constructed.
template <typename T, typename... Args> T* ConstructInPlace(void* const inPtr, Args&&... args) {
    TS_ASSERT(inPtr);
    if (inPtr == nullptr) {
        return nullptr;
    }
    return new (inPtr) T(std::forward<Args>(args)...);
}

// Runs the destructor without releasing the memory, which the caller hands back.
template <typename T> void* DestructInPlace(T* const inPtr) {
    TS_ASSERT(inPtr);
    if (inPtr == nullptr) {
        return nullptr;
    }
    inPtr->~T();
    return inPtr;
}

} // namespace ts
