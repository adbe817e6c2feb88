#include "core/TsCore_Mem.h"
#include "core/TsCore_Param.h"
#include "enginetesting/CoreModules.h"
#include "kernel/TskCore_DmmNative.h"
#include "kernel/TskCore_SysMem.h"
#include "testing/ReportCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace ts::mem;

namespace {

class NativeAllocatorTest : public testing::Test {
protected:
    const tstest::CoreModules mCore{tstest::CORE_MEM};
};

bool AlignedTo(const void* const block, const std::size_t alignment) {
    return reinterpret_cast<std::uintptr_t>(block) % alignment == 0;
}

} // namespace

TEST(NativeAlignmentTest, AlignmentIsAPowerOfTwoNoSmallerThanTheDefault) {
    struct Case {
        std::uint32_t defaultAlignment; // parameter 5
        std::size_t bsize;
        std::size_t alignment; // asked; 0 asks for Alloc
        std::size_t expected;  // 0 for a refused block
    };
    const Case cases[] = {
        {16, 100, 8, 16}, {16, 100, 48, 0}, {16, 0, 16, 0},  {16, 100, 64, 64}, {16, 100, 4096, 4096}, {16, 100, 0, 16},
        {0, 100, 0, 32},  {0, 100, 16, 32}, {24, 100, 0, 0}, {24, 100, 64, 64}, {128, 3, 0, 128},
    };
    for (const Case& c : cases) {
        tscore_Param_Init();
        ts::core::SetUInt32Param(ts::core::PR_MEM_ALIGNMENT, c.defaultAlignment);
        ASSERT_TRUE(tscore_Mem_Init());
        void* const block =
            c.alignment == 0 ? Alloc(c.bsize, ALLOC_FLAGS_2) : AllocA(c.bsize, c.alignment, ALLOC_FLAGS_2);
        const std::string label =
            std::to_string(c.defaultAlignment) + " " + std::to_string(c.bsize) + " " + std::to_string(c.alignment);
        if (c.expected == 0) {
            EXPECT_EQ(block, nullptr) << label;
            EXPECT_EQ(GetAllocCpt(), 0u) << label;
        } else {
            ASSERT_NE(block, nullptr) << label;
            EXPECT_TRUE(AlignedTo(block, c.expected)) << label;
        }
        Free(block);
        tscore_Mem_Shut();
    }
}

TEST_F(NativeAllocatorTest, CountersFollowLiveBlocks) {
    void* const a = Alloc(10, ALLOC_FLAGS_2);
    void* const b = Alloc(20, ALLOC_FLAGS_2);
    void* const c = Alloc(30, ALLOC_FLAGS_2);
    Free(b);
    EXPECT_EQ(GetAllocCpt(), 3u);
    EXPECT_EQ(GetAllocNb(), 2u);
    EXPECT_EQ(GetAllocNbPeak(), 3u);
    EXPECT_EQ(GetAllocTotBSize(), 40u);
    EXPECT_EQ(GetAllocTotBSizePeak(), 60u);
    EXPECT_EQ(GetTotBSize(), 0u);

    void* const grown = Realloc(c, 300, ALLOC_FLAGS_2);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(GetAllocCpt(), 4u);
    EXPECT_EQ(GetAllocNb(), 2u);
    EXPECT_EQ(GetAllocTotBSize(), 310u);
    EXPECT_EQ(GetAllocTotBSizePeak(), 310u);

    EXPECT_EQ(Realloc(grown, 0, ALLOC_FLAGS_2), nullptr);
    Free(a);
    EXPECT_EQ(GetAllocNb(), 0u);
    EXPECT_EQ(GetAllocTotBSize(), 0u);
    EXPECT_EQ(GetAllocNbPeak(), 3u);
}

TEST_F(NativeAllocatorTest, ReallocKeepsContentsAndAlignment) {
    auto* const block = static_cast<unsigned char*>(AllocA(100, 256, ALLOC_FLAGS_2));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 100; ++i) {
        block[i] = static_cast<unsigned char>(i);
    }
    auto* const grown = static_cast<unsigned char*>(Realloc(block, 10000, ALLOC_FLAGS_2));
    ASSERT_NE(grown, nullptr);
    EXPECT_TRUE(AlignedTo(grown, 256));
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(grown[i], i);
    }
    auto* const shrunk = static_cast<unsigned char*>(Realloc(grown, 10, ALLOC_FLAGS_2));
    ASSERT_NE(shrunk, nullptr);
    EXPECT_TRUE(AlignedTo(shrunk, 256));
    EXPECT_EQ(shrunk[9], 9);
    EXPECT_EQ(GetAllocTotBSize(), 10u);
    Free(shrunk);
}

TEST_F(NativeAllocatorTest, UnknownBlocksAreLoggedAndNeverReachTheHeap) {
    alignas(16) unsigned char notFromTheHeap[64] = {};
    void* const known = Alloc(8, ALLOC_FLAGS_2);
    tstest::ReportCapture capture;
    Free(notFromTheHeap);
    EXPECT_EQ(capture.Output(), "<Tarsel> Native DMM Allocator: Invalid alloc bsize !\n"
                                "<Tarsel> Native DMM Allocator: Invalid free !\n");
    capture.Clear();
    EXPECT_EQ(Realloc(notFromTheHeap, 128, ALLOC_FLAGS_2), nullptr);
    EXPECT_EQ(capture.Output(), "<Tarsel> Native DMM Allocator: Invalid alloc bsize !\n");
    EXPECT_EQ(notFromTheHeap[0], 0);
    EXPECT_EQ(GetAllocNb(), 1u);
    EXPECT_EQ(GetAllocTotBSize(), 8u);
    EXPECT_EQ(capture.Questions(), 0);
    Free(known);
}

TEST_F(NativeAllocatorTest, ShutdownListsTheLiveBlocksByAddress) {
    void* blocks[2] = {Alloc(0x30, ALLOC_FLAGS_2), Alloc(0x1234, ALLOC_FLAGS_1)};
    const std::size_t sizes[2] = {0x30, 0x1234};
    const int low = blocks[0] < blocks[1] ? 0 : 1;
    char expected[256];
    std::snprintf(
        expected, sizeof(expected),
        "<Tarsel> Native DMM Allocator output: #=2\n(00000000) @=%016llx S=%08zx\n(00000001) @=%016llx S=%08zx\n",
        static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(blocks[low])), sizes[low],
        static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(blocks[1 - low])), sizes[1 - low]);
    tstest::ReportCapture capture;
    tscore_Mem_Shut();
    EXPECT_EQ(capture.Output(), expected);
    // The leak was deliberate: give the blocks back to the heap directly.
    ts::kernel::SysFree(blocks[0], 0);
    ts::kernel::SysFree(blocks[1], 0);
    ASSERT_TRUE(tscore_Mem_Init());
}

TEST_F(NativeAllocatorTest, ManyBlocksSpanSeveralPoolChunks) {
    std::mt19937 random(7);
    std::vector<void*> blocks;
    std::size_t total = 0;
    for (int i = 0; i < 5000; ++i) {
        const std::size_t bsize = 1 + random() % 200;
        blocks.push_back(Alloc(bsize, ALLOC_FLAGS_2));
        ASSERT_NE(blocks.back(), nullptr);
        total += bsize;
    }
    EXPECT_EQ(GetAllocNb(), 5000u);
    EXPECT_EQ(GetAllocTotBSize(), total);
    std::shuffle(blocks.begin(), blocks.end(), random);
    tstest::ReportCapture capture;
    for (void* const block : blocks) {
        Free(block);
    }
    EXPECT_EQ(capture.Output(), "");
    EXPECT_EQ(GetAllocNb(), 0u);
    EXPECT_EQ(GetAllocTotBSize(), 0u);
    EXPECT_EQ(GetAllocCpt(), 5000u);
}

TEST_F(NativeAllocatorTest, DisablingProfilingForgetsEveryBlock) {
    void* const before = Alloc(16, ALLOC_FLAGS_2);
    DisableProfiling();
    EXPECT_FALSE(IsProfiling());
    EXPECT_EQ(GetAllocCpt() + GetAllocNb() + GetAllocNbPeak() + GetAllocTotBSize() + GetAllocTotBSizePeak(), 0u);
    void* const during = Alloc(16, ALLOC_FLAGS_2);
    EXPECT_EQ(GetAllocCpt(), 0u);
    tstest::ReportCapture capture;
    Free(before);
    EXPECT_EQ(capture.Output(), "");

    // A block allocated while profiling was off is unknown to the profile turned back on: its free
    // is logged and refused, so it has to go back to the heap directly.
    EnableProfiling();
    EXPECT_TRUE(IsProfiling());
    Free(during);
    EXPECT_NE(capture.Output().find("Invalid free"), std::string::npos);
    ts::kernel::SysFree(during, 0);
}

TEST(NativeCreationTest, CreationFlags) {
    tscore_Param_Init();
    DmmAllocator* const disabled = CreateNativeAllocator(1, true);
    ASSERT_NE(disabled, nullptr);
    EXPECT_EQ(disabled->GetInstance(), disabled);
    EXPECT_EQ(disabled->Alloc(16, ALLOC_FLAGS_2), nullptr);
    EXPECT_EQ(disabled->AddRef(), 2u);
    EXPECT_EQ(disabled->Release(), 1u);
    EXPECT_EQ(disabled->Release(), 0u);

    DmmAllocator* const unprofiled = CreateNativeAllocator(0, false);
    ASSERT_NE(unprofiled, nullptr);
    EXPECT_FALSE(unprofiled->IsProfiling());
    unprofiled->EnableProfiling();
    EXPECT_FALSE(unprofiled->IsProfiling());
    void* const block = unprofiled->Alloc(16, ALLOC_FLAGS_2);
    EXPECT_EQ(unprofiled->GetAllocCpt(), 0u);
    EXPECT_EQ(unprofiled->AllocInPlace(block, 16), nullptr);
    EXPECT_EQ(unprofiled->CheckRange(block, 16), 0u);
    EXPECT_FALSE(unprofiled->IsThreadSafe());
    unprofiled->Free(block);
    unprofiled->Release();
}
