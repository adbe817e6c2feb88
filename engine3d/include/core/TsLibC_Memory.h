#pragma once
// Memory functions that tolerate null pointers and zero sizes: each does nothing then and returns
// its destination (or first) pointer.

#include "TsCore_Mem.h"

#include <cstddef>
#include <cstdint>

namespace ts::libc {

void* Memset(void* p, int value, std::size_t n);
void* Memzero(void* p, std::size_t n);
// The ranges must not overlap.
void* Memcpy(void* dst, const void* src, std::size_t n);
void* Memmove(void* dst, const void* src, std::size_t n);
// Writes count copies of one element of elementSize bytes one after the other; the element must
// not lie inside the destination.
void* MemFill(void* dst, const void* element, std::size_t elementSize, std::size_t count);

// -1, 0 or 1 by the first differing byte, compared as unsigned; 0 for n = 0. Null pointers are a
// programming error: they assert and compare as equal.
int Memcmp(const void* inP0, const void* inP1, std::size_t n);
// -1 at the first byte below value, 1 at the first byte above it; 0 when all equal it or when p is
// null or n is 0.
int MemCmpValue(const void* p, std::uint8_t value, std::size_t n);
// True when every byte is 0, and for a null p or n = 0.
bool IsZero(const void* p, std::size_t n);

// Frees the block through the memory service and forgets it; nothing when there is none.
template <typename T> void SafeFree(T** const ioBlock) {
    if (*ioBlock != nullptr) {
        ts::mem::Free(*ioBlock);
        *ioBlock = nullptr;
    }
}

} // namespace ts::libc
