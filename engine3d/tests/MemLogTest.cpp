#include "core/TsCore_File.h"
#include "core/TsCore_Mem.h"
#include "core/TsCore_Param.h"
#include "kernel/TskCore_MemLog.h"

#include "FakeFileDevice.h"
#include "testing/ReportCapture.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace ts::mem;
using namespace ts::core;

namespace {

const char* const kTitle = "# Tarsel CoreEngine build 0.1416-debugopt\n";
const char* const kHeader = "# Tarsel CoreEngine build 0.1416-debugopt\n"
                            "# Comment starts with '#'\n"
                            "# Simple message format: (text)\n"
                            "# DMM operation format: frame-no op-tag addr bsize flags < callstack > [comment]\n";

class MemLogTest : public testing::Test {
protected:
    void SetUp() override {
        tscore_Param_Init();
        SetPointerParam(PR_STACK_TOP, reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) + 4096);
        ASSERT_TRUE(tscore_Mem_Init());
        ASSERT_TRUE(tscore_File_Init());
        SetStringParam(PR_MEMLOG_PATH, mPath.c_str());
        SetUInt32Param(PR_MEMLOG_BSIZE, 4096);
    }
    void TearDown() override {
        tscore_File_Shut();
        tscore_Mem_Shut();
    }

    std::string Contents() const {
        std::ifstream in(mPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(Contents());
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    tstest::TempFolder mFolder;
    std::string mPath = mFolder.Path("tsmem.log");
};

// Writes what it is given to a string, allocating and freeing on the way as a network device
// does.
class AllocatingDevice final : public FakeFileDevice {
public:
    bool Append(const char* const path, const void* const buffer, const std::uint32_t size) override {
        void* const scratch = ts::mem::Alloc(256, ts::mem::ALLOC_FLAGS_10);
        ts::mem::Free(scratch);
        written.append(static_cast<const char*>(buffer), size);
        return FakeFileDevice::Append(path, buffer, size);
    }
    bool Save(const char* const path, const void* const buffer, const std::uint32_t size) override {
        written.assign(static_cast<const char*>(buffer), size);
        return FakeFileDevice::Save(path, buffer, size);
    }
    std::string written;
};

std::uint32_t FrameFortyTwo() {
    return 42;
}

} // namespace

TEST_F(MemLogTest, BufferBelow1024BytesKeepsTheLogClosed) {
    SetUInt32Param(PR_MEMLOG_BSIZE, 1023);
    EXPECT_FALSE(LogOpen());
    EXPECT_EQ(LogGetFillingRate(), -1);
    SetUInt32Param(PR_MEMLOG_BSIZE, 1024);
    EXPECT_TRUE(LogOpen());
    EXPECT_FALSE(LogOpen()) << "already open";
    const int rate = LogGetFillingRate();
    EXPECT_GE(rate, 0);
    EXPECT_LE(rate, 20);
    LogClose();
    EXPECT_EQ(LogGetFillingRate(), -1);
}

TEST_F(MemLogTest, OpenWritesTheTitleAndCloseTheRest) {
    tstest::ReportCapture capture;
    ASSERT_TRUE(LogOpen());
    EXPECT_EQ(Contents(), kTitle);
    EXPECT_NE(capture.Output().find("<Tarsel> Memory log opened : \"" + mPath + "\" (4 Ko)\n"), std::string::npos);
    EXPECT_TRUE(LogMessage("hello"));
    EXPECT_FALSE(LogMessage(""));
    EXPECT_FALSE(LogMessage(nullptr));
    LogClose();
    EXPECT_EQ(Contents(), std::string(kHeader) + "(hello)\n");
    EXPECT_NE(capture.Output().find("<Tarsel> Close memory log.\n"), std::string::npos);
    EXPECT_FALSE(LogMessage("late")) << "closed";
}

TEST_F(MemLogTest, OperationLinesCarryFrameAddressSizeFlagsStackAndComment) {
    ASSERT_TRUE(LogOpen());
    void* const block = ts::mem::Alloc(100, ts::mem::ALLOC_FLAGS_2);
    ASSERT_NE(block, nullptr);
    ts::mem::Free(block);
    SetLogFrameNumberSource(FrameFortyTwo);
    LogAlloc(reinterpret_cast<const void*>(std::uintptr_t{0x123456789A}), 0x30, 1030, "tagged");
    SetLogFrameNumberSource(nullptr);
    LogClose();

    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 7u);
    char address[17];
    std::snprintf(address, sizeof(address), "%016llX",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(block)));
    const std::string stack = "( <( [0-9A-F]{16})+ >)";
    EXPECT_TRUE(std::regex_match(
        lines[4], std::regex("ffffffff m " + std::string(address) + " 00000064 0002" + stack + " \\[native alloc\\]")))
        << lines[4];
    EXPECT_TRUE(std::regex_match(
        lines[5], std::regex("ffffffff f " + std::string(address) + " 00000000 0000" + stack + " \\[native free\\]")))
        << lines[5];
    EXPECT_TRUE(
        std::regex_match(lines[6], std::regex("0000002a m 000000123456789A 00000030 0406" + stack + " \\[tagged\\]")))
        << lines[6];
}

TEST_F(MemLogTest, AFreeTheProfileRefusesIsNotLogged) {
    alignas(16) unsigned char notFromTheHeap[64] = {};
    ASSERT_TRUE(LogOpen());
    {
        tstest::ReportCapture capture;
        ts::mem::Free(notFromTheHeap);
    }
    void* const block = ts::mem::Alloc(16, ts::mem::ALLOC_FLAGS_2);
    ts::mem::Free(block);
    LogClose();
    char refused[17];
    std::snprintf(refused, sizeof(refused), "%016llX",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(notFromTheHeap)));
    int frees = 0;
    for (const std::string& line : Lines()) {
        EXPECT_EQ(line.find(refused), std::string::npos) << line;
        frees += line.find("[native free]") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(frees, 1) << "the block that was freed";
}

TEST_F(MemLogTest, WithoutAStackTopTheLineHasNoCallStack) {
    SetPointerParam(PR_STACK_TOP, 0);
    ASSERT_TRUE(LogOpen());
    LogFree(reinterpret_cast<const void*>(std::uintptr_t{0x40}), nullptr);
    LogClose();
    EXPECT_EQ(Lines().back(), "ffffffff f 0000000000000040 00000000 0000");
}

TEST_F(MemLogTest, LinesAsLongAsTheBufferCloseTheLog) {
    SetUInt32Param(PR_MEMLOG_BSIZE, 2048);
    ASSERT_TRUE(LogOpen());
    const std::size_t headerBSize = std::string(kHeader).size() - std::string(kTitle).size();
    const std::string fits(2047 - 3, 'a');
    EXPECT_TRUE(LogMessage(fits.c_str())) << "a 2047-byte line flushes the header lines first";
    EXPECT_EQ(Contents().size(), std::string(kTitle).size() + headerBSize);
    EXPECT_EQ(LogGetFillingRate(), 2047 * 100 / 2048);

    const std::string tooLong(2048 - 3, 'b');
    EXPECT_FALSE(LogMessage(tooLong.c_str()));
    EXPECT_EQ(LogGetFillingRate(), -1) << "closed for the rest of the run";
    EXPECT_EQ(Contents(), std::string(kHeader) + "(" + fits + ")\n") << "what was buffered is kept";
    EXPECT_FALSE(LogMessage("x"));
}

TEST_F(MemLogTest, UnwritableFileKeepsTheLogClosed) {
    const std::string unwritable = mFolder.Path("missing/tsmem.log");
    SetStringParam(PR_MEMLOG_PATH, unwritable.c_str());
    EXPECT_FALSE(LogOpen());
    EXPECT_EQ(LogGetFillingRate(), -1);
    SetStringParam(PR_MEMLOG_PATH, "");
    EXPECT_FALSE(LogOpen());
}

TEST_F(MemLogTest, FailedFlushClosesTheLog) {
    ASSERT_TRUE(LogOpen());
    const std::string gone = mFolder.Path("missing/tsmem.log");
    SetStringParam(PR_MEMLOG_PATH, gone.c_str());
    EXPECT_FALSE(LogFlush());
    EXPECT_EQ(LogGetFillingRate(), 3) << "the bytes stay buffered";
    const std::string line(4000, 'c');
    EXPECT_FALSE(LogMessage(line.c_str()));
    EXPECT_EQ(LogGetFillingRate(), -1);
}

TEST_F(MemLogTest, LastFlushReachesTheFileAfterTheFileServiceStopped) {
    ASSERT_TRUE(LogOpen());
    EXPECT_TRUE(LogMessage("end of run"));
    tscore_File_Shut();
    tscore_Mem_Shut();
    EXPECT_EQ(LogGetFillingRate(), -1) << "the memory shutdown closes the log";
    EXPECT_EQ(Lines().back(), "(end of run)");
    ASSERT_TRUE(tscore_Mem_Init());
}

TEST_F(MemLogTest, AllocationsMadeWhileFlushingWaitForTheNextFlush) {
    AllocatingDevice device;
    ASSERT_TRUE(ts::file::RegisterDevice(&device, "alloc"));
    SetStringParam(PR_MEMLOG_PATH, "alloc:tsmem.log");
    ASSERT_TRUE(LogOpen());
    EXPECT_TRUE(LogFlush());
    const std::string first = device.written;
    EXPECT_EQ(first, kHeader);
    EXPECT_GT(LogGetFillingRate(), 0) << "the device's own allocation lines are buffered";
    EXPECT_TRUE(LogFlush());
    const std::string second = device.written.substr(first.size());
    EXPECT_NE(second.find("m "), std::string::npos);
    EXPECT_NE(second.find("f "), std::string::npos);
    LogClose();
    tscore_File_Shut();
}
