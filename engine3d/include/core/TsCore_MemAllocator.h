#pragma once
// The allocator interface behind the memory service. A program can supply its own through
// parameter 4 before start-up; otherwise the service installs the default one, a proxy in front
// of the native allocator.

#include "TsCore_Mem.h"

namespace ts::mem {

class DmmAllocator {
public:
    DmmAllocator() = default;
    DmmAllocator(const DmmAllocator&) = delete;
    DmmAllocator& operator=(const DmmAllocator&) = delete;

    virtual DmmAllocator* GetInstance() = 0;
    // Both return the new count; the last Release destroys the allocator.
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t GetRefCount() const = 0;
    virtual std::uint32_t Release() = 0;
    // True when the allocator may be called from several threads at once. The engine runs on one
    // thread and neither of its allocators takes a lock.
    virtual bool IsThreadSafe() const = 0;
    // The per-frame step.
    virtual void Update() = 0;
    virtual void* AllocInPlace(void* place, std::size_t bsize) = 0;
    virtual void* Alloc(std::size_t bsize, AllocFlags flags) = 0;
    virtual void* AllocA(std::size_t bsize, std::size_t alignment, AllocFlags flags) = 0;
    virtual void* Realloc(void* block, std::size_t bsize, AllocFlags flags) = 0;
    virtual void Free(void* block) = 0;
    virtual void EnableProfiling() = 0;
    virtual void DisableProfiling() = 0;
    virtual bool IsProfiling() const = 0;
    virtual std::size_t GetTotBSize() const = 0;
    // Allocations registered since profiling started, then bytes and blocks alive, with peaks.
    virtual std::size_t GetAllocCpt() const = 0;
    virtual std::size_t GetAllocTotBSize() const = 0;
    virtual std::size_t GetAllocTotBSizePeak() const = 0;
    virtual std::size_t GetAllocNb() const = 0;
    virtual std::size_t GetAllocNbPeak() const = 0;
    virtual std::uintptr_t CheckRange(const void* block, std::size_t bsize) = 0;
    virtual ~DmmAllocator() = default;
};

enum : std::uint32_t {
    // Creation flag of the default allocator: its native allocator profiles every block.
    DMM_PROFILING = 1,
};

// The default allocator with one reference; null when its memory cannot be had.
DmmAllocator* CreateDefaultAllocator(std::uint32_t flags);

} // namespace ts::mem
