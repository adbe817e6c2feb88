#include "kernel/TskCore_DmmNative.h"

#include "TskCore_NativeProfiler.h"
#include "core/TsCore_MemLogHooks.h"
#include "core/TsCore_Mem_I.h"
#include "core/TsCore_Param.h"
#include "kernel/TskCore_SysMem.h"

#include <cstring>

namespace ts::mem {

namespace {

constexpr std::size_t kObjectAlignment = 16;
constexpr std::uint32_t kFallbackAlignment = 32;

bool IsPowerOfTwo(const std::size_t value) {
    return value != 0 && (value & (value - 1)) == 0;
}

// While profiling, a block the profile does not know is never handed to the heap: freeing or
// reallocating it is logged and refused, so a stray pointer cannot corrupt the heap.
class DmmNative final : public DmmAllocator {
public:
    DmmNative(const std::uint32_t disabled, const std::uint32_t defaultAlignment, const bool profiling)
        : mDisabled(disabled), mDefaultAlignment(defaultAlignment), mProfilingAllowed(profiling), mProfiler(profiling) {
    }

    DmmAllocator* GetInstance() override { return this; }
    std::uint32_t AddRef() override { return ++mRefCount; }
    std::uint32_t GetRefCount() const override { return mRefCount; }

    // The last reference lists the blocks still alive, then destroys the allocator.
    std::uint32_t Release() override {
        if (mRefCount > 1) {
            return --mRefCount;
        }
        mProfiler.DebugOutput();
        mProfiler.Clear();
        ts::kernel::SysFree(DestructInPlace(this), 0);
        return 0;
    }

    bool IsThreadSafe() const override { return false; }
    void Update() override {}
    void* AllocInPlace(void*, std::size_t) override { return nullptr; }
    void* Alloc(const std::size_t bsize, const AllocFlags flags) override {
        return AllocA(bsize, mDefaultAlignment, flags);
    }
    void* AllocA(std::size_t bsize, std::size_t alignment, AllocFlags flags) override;
    void* Realloc(void* block, std::size_t bsize, AllocFlags flags) override;
    void Free(void* block) override;

    void EnableProfiling() override {
        if (mProfilingAllowed) {
            mProfiler.Enable();
        }
    }
    void DisableProfiling() override { mProfiler.Disable(); }
    bool IsProfiling() const override { return mProfiler.IsEnabled(); }
    std::size_t GetTotBSize() const override { return 0; }
    std::size_t GetAllocCpt() const override { return mProfiler.GetAllocCpt(); }
    std::size_t GetAllocTotBSize() const override { return mProfiler.GetAllocTotBSize(); }
    std::size_t GetAllocTotBSizePeak() const override { return mProfiler.GetAllocTotBSizePeak(); }
    std::size_t GetAllocNb() const override { return mProfiler.GetAllocNb(); }
    std::size_t GetAllocNbPeak() const override { return mProfiler.GetAllocNbPeak(); }
    std::uintptr_t CheckRange(const void*, std::size_t) override { return 0; }

private:
    std::uint32_t mRefCount = 1;
    const std::uint32_t mDisabled;
    const std::uint32_t mDefaultAlignment;
    const bool mProfilingAllowed;
    NativeProfiler mProfiler;
};

// A block the profile cannot take is given back: an untracked block could never be freed.
void* DmmNative::AllocA(const std::size_t bsize, const std::size_t alignment, const AllocFlags flags) {
    if (bsize == 0) {
        return nullptr;
    }
    const std::size_t aligned = alignment > mDefaultAlignment ? alignment : mDefaultAlignment;
    if (!IsPowerOfTwo(aligned)) {
        return nullptr;
    }
    void* const block = ts::kernel::SysAlloc(bsize, aligned, mDisabled);
    if (block == nullptr) {
        return nullptr;
    }
    if (mProfiler.IsEnabled() && !mProfiler.RegisterAlloc(block, bsize)) {
        ts::kernel::SysFree(block, mDisabled);
        return nullptr;
    }
    HookLogAlloc(block, bsize, flags, "native alloc");
    return block;
}

void* DmmNative::Realloc(void* const block, const std::size_t bsize, const AllocFlags flags) {
    if (bsize == 0) {
        Free(block);
        return nullptr;
    }
    if (block == nullptr) {
        return Alloc(bsize, flags);
    }
    if (mProfiler.IsEnabled() && mProfiler.GetAllocBSize(block) == 0) {
        return nullptr;
    }
    void* const moved = ts::kernel::SysRealloc(block, bsize, mDisabled);
    if (moved == nullptr) {
        return nullptr;
    }
    // The old block's node is given back before the new one is taken, so this cannot run short.
    mProfiler.UnregisterAlloc(block);
    mProfiler.RegisterAlloc(moved, bsize);
    HookLogFree(block, "native realloc");
    HookLogAlloc(moved, bsize, flags, "native realloc");
    return moved;
}

void DmmNative::Free(void* const block) {
    if (block == nullptr) {
        return;
    }
    const bool profiling = mProfiler.IsEnabled();
    if (profiling) {
        const std::size_t bsize = mProfiler.GetAllocBSize(block);
        if (bsize != 0) {
            std::uint32_t fill = 0;
            ts::core::GetUInt32Param(ts::core::PR_MEM_FILL_BYTE, &fill);
            std::memset(block, static_cast<unsigned char>(fill), bsize);
        }
    }
    // A free the profile refuses frees nothing, so the memory log does not record it either.
    if (mProfiler.UnregisterAlloc(block) || !profiling) {
        ts::kernel::SysFree(block, mDisabled);
        HookLogFree(block, "native free");
    }
}

} // namespace

DmmAllocator* CreateNativeAllocator(const std::uint32_t disabled, const bool profiling) {
    std::uint32_t alignment = 0;
    ts::core::GetUInt32Param(ts::core::PR_MEM_ALIGNMENT, &alignment);
    void* const block = ts::kernel::SysAlloc(sizeof(DmmNative), kObjectAlignment, 0);
    if (block == nullptr) {
        return nullptr;
    }
    return ConstructInPlace<DmmNative>(block, disabled, alignment != 0 ? alignment : kFallbackAlignment, profiling);
}

} // namespace ts::mem
