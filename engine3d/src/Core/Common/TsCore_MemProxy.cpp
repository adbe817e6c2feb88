#include "core/TsCore_MemAllocator.h"
#include "core/TsCore_Mem_I.h"
#include "kernel/TskCore_DmmNative.h"
#include "kernel/TskCore_SysMem.h"

namespace ts::mem {

namespace {

constexpr std::size_t kObjectAlignment = 16;

// The default allocator: a reference-counted front that hands every request to the native
// allocator behind it.
class DmmProxy final : public DmmAllocator {
public:
    DmmProxy(DmmAllocator* const inner, const std::uint32_t flags)
        : mCreationFlags(static_cast<std::uint8_t>(flags)), mInner(inner) {}

    DmmAllocator* GetInstance() override { return this; }
    std::uint32_t AddRef() override { return ++mRefCount; }
    std::uint32_t GetRefCount() const override { return mRefCount; }

    std::uint32_t Release() override {
        if (mRefCount > 1) {
            return --mRefCount;
        }
        mInner->Release();
        ts::kernel::SysFree(DestructInPlace(this), 0);
        return 0;
    }

    bool IsThreadSafe() const override { return false; }
    void Update() override { mInner->Update(); }
    void* AllocInPlace(void* const place, const std::size_t bsize) override {
        return mInner->AllocInPlace(place, bsize);
    }
    void* Alloc(const std::size_t bsize, const AllocFlags flags) override { return mInner->Alloc(bsize, flags); }
    void* AllocA(const std::size_t bsize, const std::size_t alignment, const AllocFlags flags) override {
        return mInner->AllocA(bsize, alignment, flags);
    }
    void* Realloc(void* const block, const std::size_t bsize, const AllocFlags flags) override {
        if (block == nullptr) {
            return Alloc(bsize, flags);
        }
        return mInner->Realloc(block, bsize, flags);
    }
    void Free(void* const block) override { mInner->Free(block); }
    void EnableProfiling() override { mInner->EnableProfiling(); }
    void DisableProfiling() override { mInner->DisableProfiling(); }
    bool IsProfiling() const override { return mInner->IsProfiling(); }
    std::size_t GetTotBSize() const override { return mInner->GetTotBSize(); }
    std::size_t GetAllocCpt() const override { return mInner->GetAllocCpt(); }
    std::size_t GetAllocTotBSize() const override { return mInner->GetAllocTotBSize(); }
    std::size_t GetAllocTotBSizePeak() const override { return mInner->GetAllocTotBSizePeak(); }
    std::size_t GetAllocNb() const override { return mInner->GetAllocNb(); }
    std::size_t GetAllocNbPeak() const override { return mInner->GetAllocNbPeak(); }
    std::uintptr_t CheckRange(const void* const block, const std::size_t bsize) override {
        return mInner->CheckRange(block, bsize);
    }

private:
    std::uint32_t mRefCount = 1;
    // As given at creation; the profiling bit has already gone to the inner allocator.
    const std::uint8_t mCreationFlags;
    DmmAllocator* const mInner;
};

} // namespace

DmmAllocator* CreateDefaultAllocator(const std::uint32_t flags) {
    void* const block = ts::kernel::SysAlloc(sizeof(DmmProxy), kObjectAlignment, 0);
    if (block == nullptr) {
        return nullptr;
    }
    DmmAllocator* const inner = CreateNativeAllocator(0, (flags & DMM_PROFILING) != 0);
    if (inner == nullptr) {
        ts::kernel::SysFree(block, 0);
        return nullptr;
    }
    return ConstructInPlace<DmmProxy>(block, inner, flags);
}

} // namespace ts::mem
