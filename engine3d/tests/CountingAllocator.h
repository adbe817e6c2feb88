#pragma once
// A program-supplied allocator for tests: installed through parameter 4, it records every call
// with its flags, counts its references and can be told to refuse allocations.

#include "core/TsCore_MemAllocator.h"
#include "core/TsCore_Param.h"

#include <cstdlib>
#include <vector>

namespace tstest {

class CountingAllocator final : public ts::mem::DmmAllocator {
public:
    struct Call {
        char op; // 'a' alloc, 'A' aligned alloc, 'r' realloc, 'f' free
        std::size_t bsize;
        ts::mem::AllocFlags flags;
    };

    // Installs this allocator as the memory service's, through parameter 4.
    bool Install() {
        tscore_Param_Init();
        ts::core::SetPointerParam(ts::core::PR_DMM_ALLOCATOR, reinterpret_cast<std::uintptr_t>(this));
        return tscore_Mem_Init();
    }

    int CountOf(const char op) const {
        int count = 0;
        for (const Call& call : calls) {
            count += call.op == op ? 1 : 0;
        }
        return count;
    }

    std::vector<Call> calls;
    int addRefs = 0;
    int releases = 0;
    bool refuse = false;

    DmmAllocator* GetInstance() override { return this; }
    std::uint32_t AddRef() override {
        ++addRefs;
        return GetRefCount();
    }
    std::uint32_t GetRefCount() const override { return 1 + addRefs - releases; }
    std::uint32_t Release() override {
        ++releases;
        return GetRefCount();
    }
    bool IsThreadSafe() const override { return false; }
    void Update() override {}
    void* AllocInPlace(void*, std::size_t) override { return nullptr; }
    void* Alloc(const std::size_t bsize, const ts::mem::AllocFlags flags) override {
        calls.push_back({'a', bsize, flags});
        return refuse ? nullptr : std::malloc(bsize);
    }
    void* AllocA(const std::size_t bsize, const std::size_t, const ts::mem::AllocFlags flags) override {
        calls.push_back({'A', bsize, flags});
        return refuse ? nullptr : std::malloc(bsize);
    }
    void* Realloc(void* const block, const std::size_t bsize, const ts::mem::AllocFlags flags) override {
        calls.push_back({'r', bsize, flags});
        return refuse ? nullptr : std::realloc(block, bsize);
    }
    void Free(void* const block) override {
        calls.push_back({'f', 0, 0});
        std::free(block);
    }
    void EnableProfiling() override {}
    void DisableProfiling() override {}
    bool IsProfiling() const override { return false; }
    std::size_t GetTotBSize() const override { return 0; }
    std::size_t GetAllocCpt() const override { return 0; }
    std::size_t GetAllocTotBSize() const override { return 0; }
    std::size_t GetAllocTotBSizePeak() const override { return 0; }
    std::size_t GetAllocNb() const override { return 0; }
    std::size_t GetAllocNbPeak() const override { return 0; }
    std::uintptr_t CheckRange(const void*, std::size_t) override { return 0; }
};

} // namespace tstest
