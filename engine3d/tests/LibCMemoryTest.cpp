#include "CountingAllocator.h"

#include "core/TsCore_Mem.h"
#include "core/TsCore_Param.h"
#include "core/TsLibC_Memory.h"

#include "testing/ReportCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace ts::libc;

TEST(LibCMemoryTest, NullPointersAndZeroSizesDoNothing) {
    unsigned char bytes[4] = {1, 2, 3, 4};
    const unsigned char other[4] = {9, 9, 9, 9};
    EXPECT_EQ(Memset(nullptr, 7, 4), nullptr);
    EXPECT_EQ(Memset(bytes, 7, 0), bytes);
    EXPECT_EQ(Memzero(nullptr, 4), nullptr);
    EXPECT_EQ(Memcpy(bytes, nullptr, 4), bytes);
    EXPECT_EQ(Memcpy(nullptr, other, 4), nullptr);
    EXPECT_EQ(Memmove(bytes, nullptr, 4), bytes);
    EXPECT_EQ(Memmove(bytes, other, 0), bytes);
    EXPECT_EQ(MemFill(bytes, nullptr, 1, 4), bytes);
    EXPECT_EQ(MemFill(bytes, other, 0, 4), bytes);
    EXPECT_EQ(MemFill(bytes, other, 1, 0), bytes);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[3], 4);
}

TEST(LibCMemoryTest, MemmoveHandlesOverlapAndMemFillRepeatsTheElement) {
    char text[] = "abcdef";
    Memmove(text + 2, text, 4);
    EXPECT_STREQ(text, "ababcd");

    std::uint16_t words[5] = {};
    const std::uint16_t element = 0xBEEF;
    EXPECT_EQ(MemFill(words, &element, sizeof(element), 4), words);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(words[i], 0xBEEF);
    }
    EXPECT_EQ(words[4], 0) << "count copies, no more";
}

TEST(LibCMemoryTest, ComparisonsTreatBytesAsUnsigned) {
    struct Case {
        std::string a;
        std::string b;
        int expected;
    };
    const Case cases[] = {
        {"abc", "abc", 0},   {"abc", "abd", -1},   {"abd", "abc", 1},
        {"\x80", "\x7f", 1}, {"\x7f", "\xff", -1}, {"a\xff", "a\x01", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Memcmp(c.a.data(), c.b.data(), c.a.size()), c.expected) << c.a << " / " << c.b;
    }
    EXPECT_EQ(Memcmp("a", "b", 0), 0);

    const unsigned char bytes[] = {5, 5, 0x90, 1};
    EXPECT_EQ(MemCmpValue(bytes, 5, 2), 0);
    EXPECT_EQ(MemCmpValue(bytes, 5, 3), 1) << "0x90 is above 5";
    EXPECT_EQ(MemCmpValue(bytes, 6, 4), -1);
    EXPECT_EQ(MemCmpValue(bytes, 0xA0, 4), -1);
    EXPECT_EQ(MemCmpValue(nullptr, 1, 4), 0);
    EXPECT_EQ(MemCmpValue(bytes, 1, 0), 0);

    const unsigned char zeros[3] = {};
    EXPECT_TRUE(IsZero(zeros, 3));
    EXPECT_FALSE(IsZero(bytes, 1));
    EXPECT_TRUE(IsZero(nullptr, 3));
}

TEST(LibCMemoryTest, MemcmpAssertsOnNullPointersAndReportsEqual) {
    tscore_Param_Init();
    tstest::ReportCapture capture;
    const char text[] = "abc";
    EXPECT_EQ(Memcmp(nullptr, text, 3), 0);
    EXPECT_EQ(Memcmp(text, nullptr, 3), 0);
    ASSERT_EQ(capture.Errors().size(), 2u);
    EXPECT_EQ(capture.Errors()[0], "Assert has failed on inP0");
    EXPECT_EQ(capture.Errors()[1], "Assert has failed on inP1");
    EXPECT_NE(capture.Output().find(", ts::libc::Memcmp(), L"), std::string::npos) << capture.Output();
}

TEST(LibCMemoryTest, SafeFreeReleasesThroughTheMemoryServiceOnce) {
    tstest::CountingAllocator allocator;
    ASSERT_TRUE(allocator.Install());
    auto* block = static_cast<std::uint32_t*>(ts::mem::Alloc(16, ts::mem::ALLOC_FLAGS_2));
    ASSERT_NE(block, nullptr);
    SafeFree(&block);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(allocator.CountOf('f'), 1);
    SafeFree(&block);
    EXPECT_EQ(allocator.CountOf('f'), 1) << "a pointer already null is left alone";
    tscore_Mem_Shut();
}
