#include "CountingAllocator.h"

#include "core/TsCore_Mem.h"
#include "core/TsCore_MemAllocator.h"
#include "core/TsCore_MemLogHooks.h"
#include "core/TsCore_Param.h"
#include "testing/ReportCapture.h"
#include "win32/MessageBox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

using namespace ts::mem;

namespace {

class MemTest : public testing::Test {
protected:
    void SetUp() override { tscore_Param_Init(); }
};

std::string Hex16(const void* const address) {
    char text[32];
    std::snprintf(text, sizeof(text), "%016llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address)));
    return text;
}

} // namespace

TEST_F(MemTest, WithoutAllocatorEveryCallAssertsAndAnswersNothing) {
    tstest::ReportCapture capture;
    int local = 0;
    EXPECT_EQ(Alloc(16, ALLOC_FLAGS_2), nullptr);
    EXPECT_EQ(AllocA(16, 64, ALLOC_FLAGS_2), nullptr);
    EXPECT_EQ(Realloc(&local, 16, ALLOC_FLAGS_2), nullptr);
    Free(&local);
    EXPECT_EQ(AllocInPlace(&local, 4), nullptr);
    EXPECT_EQ(CheckRange(&local, 4), 0u);
    EnableProfiling();
    DisableProfiling();
    EXPECT_FALSE(IsProfiling());
    EXPECT_EQ(GetTotBSize() + GetAllocCpt() + GetAllocTotBSize() + GetAllocTotBSizePeak() + GetAllocNb() +
                  GetAllocNbPeak(),
              0u);
    tscore_Mem_Update();
    EXPECT_EQ(capture.Questions(), 16);
    for (const std::string& error : capture.Errors()) {
        EXPECT_EQ(error, "Assert has failed on allocator");
    }
    EXPECT_NE(capture.Output().find("ts::mem::Alloc(), L"), std::string::npos);
    EXPECT_NE(capture.Output().find("ts::mem::GetAllocNbPeak(), L"), std::string::npos);

    // A site asks again each time it is retried, and no more once it is ignored. An ignored site
    // stays silent until the process ends, so this is AllocA's site, which no later test needs to
    // hear from (DefaultAllocatorIsInstalledAndLogged needs Alloc's).
    capture.Clear();
    capture.AnswerQuestionsWith(IDIGNORE);
    EXPECT_EQ(AllocAF2(8, 16), nullptr);
    EXPECT_EQ(AllocAF1(8, 16), nullptr);
    EXPECT_EQ(capture.Questions(), 1);
    tscore_Mem_Shut();
}

TEST_F(MemTest, DefaultAllocatorIsInstalledAndLogged) {
    tstest::ReportCapture capture;
    ASSERT_TRUE(tscore_Mem_Init());
    EXPECT_TRUE(
        std::regex_search(capture.Output(), std::regex("<Tarsel> Using default DMM allocator : [0-9a-f]{16}h\n")))
        << capture.Output();
    EXPECT_TRUE(IsProfiling());
    tscore_Mem_Update();

    void* const block = Realloc(nullptr, 64, ALLOC_FLAGS_2);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GetAllocNb(), 1u);
    EXPECT_EQ(GetAllocTotBSize(), 64u);
    Free(block);
    EXPECT_EQ(GetAllocNb(), 0u);

    capture.Clear();
    tscore_Mem_Shut();
    EXPECT_EQ(capture.Output(), "<Tarsel> Native DMM Allocator output: #=0\n");
    EXPECT_EQ(capture.Questions(), 0);
    EXPECT_EQ(Alloc(4, ALLOC_FLAGS_2), nullptr);
    EXPECT_EQ(capture.Errors().size(), 1u) << capture.Output();
}

TEST_F(MemTest, DefaultAllocatorAnswersTheSlotsWithoutMeaning) {
    DmmAllocator* const proxy = CreateDefaultAllocator(DMM_PROFILING);
    ASSERT_NE(proxy, nullptr);
    int local = 0;
    EXPECT_FALSE(proxy->IsThreadSafe());
    EXPECT_EQ(proxy->AllocInPlace(&local, sizeof(local)), nullptr);
    EXPECT_EQ(proxy->CheckRange(&local, sizeof(local)), 0u);
    EXPECT_EQ(proxy->GetTotBSize(), 0u);
    EXPECT_EQ(proxy->Release(), 0u);
}

TEST_F(MemTest, CustomAllocatorFromParameterFour) {
    tstest::CountingAllocator custom;
    tstest::ReportCapture capture;
    ASSERT_TRUE(custom.Install());
    EXPECT_EQ(capture.Output(), "<Tarsel> Using custom DMM allocator : " + Hex16(&custom) + "h\n");
    EXPECT_EQ(custom.addRefs, 1);
    EXPECT_EQ(custom.releases, 0);

    Free(Alloc(12, ALLOC_FLAGS_10));
    ASSERT_EQ(custom.calls.size(), 2u);
    EXPECT_EQ(custom.calls[0].flags, ALLOC_FLAGS_10);

    capture.Clear();
    tscore_Mem_Shut();
    EXPECT_EQ(custom.releases, 1);
    EXPECT_EQ(custom.addRefs, 1);
    // No native allocator was created, so there is no block list at shutdown.
    EXPECT_EQ(capture.Output(), "");
}

TEST_F(MemTest, WrappersTagTheirFamilyFlags) {
    tstest::CountingAllocator custom;
    ASSERT_TRUE(custom.Install());
    struct Family {
        void* (*alloc)(std::size_t);
        void* (*allocA)(std::size_t, std::size_t);
        void* (*calloc)(std::size_t, std::size_t);
        void* (*realloc)(void*, std::size_t);
        void (*free)(void*);
        AllocFlags flags;
    };
    const Family families[] = {
        {AllocF1, AllocAF1, CallocF1, ReallocF1, FreeF1, ALLOC_FLAGS_1},
        {AllocF2, AllocAF2, CallocF2, ReallocF2, FreeF2, ALLOC_FLAGS_2},
        {AllocF3, AllocAF3, CallocF3, ReallocF3, FreeF3, ALLOC_FLAGS_3},
    };
    for (const Family& family : families) {
        custom.calls.clear();
        family.free(family.alloc(8));
        family.free(family.allocA(8, 32));
        family.free(family.realloc(family.calloc(2, 4), 16));
        const char expected[] = {'a', 'f', 'A', 'f', 'a', 'r', 'f'};
        ASSERT_EQ(custom.calls.size(), sizeof(expected));
        for (std::size_t i = 0; i < sizeof(expected); ++i) {
            EXPECT_EQ(custom.calls[i].op, expected[i]);
            if (custom.calls[i].op != 'f') {
                EXPECT_EQ(custom.calls[i].flags, family.flags);
            }
        }
    }
    tscore_Mem_Shut();
}

TEST_F(MemTest, CallocZeroesAndRefusesAnOverflowingCount) {
    ts::core::SetUInt32Param(ts::core::PR_MEM_FILL_BYTE, 205);
    ASSERT_TRUE(tscore_Mem_Init());
    auto* const filled = static_cast<unsigned char*>(AllocF1(15));
    auto* const zeroed = static_cast<unsigned char*>(CallocF1(3, 5));
    ASSERT_NE(filled, nullptr);
    ASSERT_NE(zeroed, nullptr);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(filled[i], 205);
        EXPECT_EQ(zeroed[i], 0);
    }
    EXPECT_EQ(GetAllocTotBSize(), 30u);
    EXPECT_EQ(CallocF2(SIZE_MAX / 2, 3), nullptr);
    EXPECT_EQ(CallocF2(3, SIZE_MAX / 2), nullptr);
    EXPECT_EQ(GetAllocCpt(), 2u);
    FreeF1(filled);
    FreeF1(zeroed);
    tscore_Mem_Shut();
}

namespace {

struct LogRecord {
    std::string lines;
} gLog;

void RecordAlloc(const void* const address, const std::size_t bsize, const AllocFlags flags,
                 const char* const comment) {
    gLog.lines +=
        "m " + Hex16(address) + " " + std::to_string(bsize) + " " + std::to_string(flags) + " " + comment + "\n";
}

void RecordFree(const void* const address, const char* const comment) {
    gLog.lines += "f " + Hex16(address) + " " + comment + "\n";
}

void RecordClose() {
    gLog.lines += "close\n";
    SetLogHooks(nullptr);
}

} // namespace

TEST_F(MemTest, NativeOperationsReachTheMemoryLogHooks) {
    const LogHooks hooks = {RecordAlloc, RecordFree, RecordClose};
    ASSERT_TRUE(tscore_Mem_Init());
    SetLogHooks(&hooks);
    void* const block = Alloc(24, ALLOC_FLAGS_2);
    void* const moved = Realloc(block, 4096, ALLOC_FLAGS_1);
    const std::string movedHex = Hex16(moved);
    Free(moved);
    tscore_Mem_Shut();
    EXPECT_EQ(gLog.lines, "m " + Hex16(block) + " 24 2 native alloc\n" + "f " + Hex16(block) + " native realloc\n" +
                              "m " + movedHex + " 4096 1 native realloc\n" + "f " + movedHex + " native free\n" +
                              "close\n");
    // The log removed its hooks when it closed: a second shutdown reaches nothing.
    const std::string logged = gLog.lines;
    tscore_Mem_Shut();
    EXPECT_EQ(gLog.lines, logged);
}
