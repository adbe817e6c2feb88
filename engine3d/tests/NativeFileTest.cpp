#include "core/TsCore_File.h"
#include "core/TsCore_FileNative.h"
#include "core/TsCore_Mem.h"
#include "core/TsCore_Param.h"
#include "enginetesting/CoreModules.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace ts::file;

namespace {

constexpr std::uint32_t kWordFileBSize = 8192;

class NativeFileTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mCore.Started());
        ASSERT_NE(getcwd(mPrevious, sizeof(mPrevious)), nullptr);
        ASSERT_EQ(chdir(mFolder.Path().c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(mPrevious), 0); }

    static void WriteBytes(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Each 32-bit word holds its own offset.
    static void WriteWordFile(const std::string& path) {
        std::vector<std::uint32_t> words(kWordFileBSize / 4);
        for (std::uint32_t i = 0; i < words.size(); ++i) {
            words[i] = i * 4;
        }
        WriteBytes(path, std::string(reinterpret_cast<const char*>(words.data()), kWordFileBSize));
    }
    static std::uint32_t WordAt(const unsigned char* bytes) {
        std::uint32_t word = 0;
        std::memcpy(&word, bytes, sizeof(word));
        return word;
    }

    Device& mNative = GetNativeDevice();
    tstest::TempFolder mFolder;
    char mPrevious[PATH_MAX] = {};
    const tstest::CoreModules mCore{tstest::CORE_MEM | tstest::CORE_FILE};
};

} // namespace

TEST_F(NativeFileTest, EmptyAndMissingFilesDoNotOpen) {
    WriteBytes("empty.bin", "");
    std::uint32_t size = 7;
    EXPECT_FALSE(mNative.Open("empty.bin", &size));
    EXPECT_FALSE(mNative.Open("missing.bin", &size));
    EXPECT_FALSE(mNative.IsReady());
    EXPECT_FALSE(Open("empty.bin"));
    EXPECT_EQ(size, 7u);
}

// Nothing writes to the FIFO: a blocking open would never return, so the alarm ends the test.
TEST_F(NativeFileTest, AFifoIsRefusedWithoutBlocking) {
    ASSERT_EQ(mkfifo("pipe.bin", 0666), 0);
    alarm(20);
    std::uint32_t size = 7;
    void* block = nullptr;
    EXPECT_FALSE(mNative.Open("pipe.bin", &size));
    EXPECT_FALSE(mNative.IsReady());
    EXPECT_FALSE(mNative.Load("pipe.bin", &block, &size));
    EXPECT_FALSE(mNative.Save("pipe.bin", "x", 1));
    EXPECT_FALSE(mNative.Append("pipe.bin", "x", 1));
    EXPECT_FALSE(Open("pipe.bin"));
    alarm(0);
    EXPECT_EQ(size, 7u);
}

TEST_F(NativeFileTest, ReadGoesToTheNearestOffsetFirstOneOnTies) {
    WriteWordFile("words.bin");
    std::uint32_t size = 0;
    ASSERT_TRUE(mNative.Open("words.bin", &size));
    EXPECT_EQ(size, kWordFileBSize);
    EXPECT_TRUE(mNative.IsReady());
    alignas(16) unsigned char buffer[256];
    ASSERT_TRUE(mNative.StartRead(nullptr, buffer, 200, 800, 800, 800, 800));
    EXPECT_EQ(WordAt(buffer), 800u) << "the position is now 1000";

    EXPECT_TRUE(mNative.StartRead(nullptr, buffer, 0, 4000, 4000, 4000, 4000)) << "a size-0 read";
    ASSERT_TRUE(mNative.StartRead(nullptr, buffer, 16, 5000, 1200, 800, 1200));
    EXPECT_TRUE(mNative.IsReadDone());
    EXPECT_TRUE(mNative.GetReadResult());
    EXPECT_EQ(WordAt(buffer), 1200u) << "800 is as near as 1200 but comes later; the size-0 read did not move";

    EXPECT_FALSE(mNative.StartRead(nullptr, nullptr, 16, 0, 0, 0, 0));
    std::uint32_t second = 0;
    EXPECT_FALSE(mNative.Open("words.bin", &second)) << "one file at a time";
    EXPECT_TRUE(mNative.Close());
    EXPECT_FALSE(mNative.IsReady());
    EXPECT_FALSE(mNative.StartRead(nullptr, buffer, 16, 0, 0, 0, 0));
}

TEST_F(NativeFileTest, ReadPastTheEndFillsThePrefixAndSucceeds) {
    WriteBytes("short.bin", "0123456789");
    std::uint32_t size = 0;
    ASSERT_TRUE(mNative.Open("short.bin", &size));
    alignas(16) unsigned char buffer[32];
    std::memset(buffer, 'x', sizeof(buffer));
    EXPECT_TRUE(mNative.StartRead(nullptr, buffer, 32, 4, 4, 4, 4));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), 7), "456789x");
    EXPECT_TRUE(mNative.StartRead(nullptr, buffer, 16, 100, 100, 100, 100)) << "wholly past the end";
    EXPECT_TRUE(mNative.StartRead(nullptr, buffer, 16, 0, 0, 0, 0));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), 10), "0123456789") << "back from past the end";
    mNative.Close();
}

TEST_F(NativeFileTest, ReadingOnFromTheLastReadAndJumpingBack) {
    WriteWordFile("words.bin");
    std::uint32_t size = 0;
    ASSERT_TRUE(mNative.Open("words.bin", &size));
    alignas(16) unsigned char buffer[64];
    for (const std::uint32_t offset : {0u, 64u, 128u, 64u, 128u, 4096u}) {
        ASSERT_TRUE(mNative.StartRead(nullptr, buffer, 64, offset, offset, offset, offset));
        EXPECT_EQ(WordAt(buffer), offset);
        EXPECT_EQ(WordAt(buffer + 60), offset + 60);
    }
    mNative.Close();
}

TEST_F(NativeFileTest, RequestsReadAWindowsSpelledPathOverSeveralFrames) {
    ASSERT_EQ(mkdir("data", 0777), 0);
    WriteWordFile("data/words.bin");
    ASSERT_TRUE(Open(".\\data\\words.bin"));
    EXPECT_EQ(GetSize(), kWordFileBSize);
    struct alignas(16) Window {
        unsigned char bytes[512];
    };
    Window windows[3];
    ReadRequest requests[3];
    const std::uint32_t offsets[3] = {7680, 0, 4096};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(requests[i].Setup(windows[i].bytes, 512, offsets[i]));
        ASSERT_TRUE(AddReadRequest(&requests[i], 3));
    }
    for (int frame = 1; frame <= 4; ++frame) {
        tscore_File_Update();
        EXPECT_EQ(GetCompletedCount(), static_cast<std::uint32_t>(frame - 1)) << "one read completes per frame";
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(requests[i].state, RR_DONE);
        EXPECT_EQ(WordAt(windows[i].bytes), offsets[i]);
        EXPECT_EQ(WordAt(windows[i].bytes + 508), offsets[i] + 508);
    }
    EXPECT_TRUE(Close());
}

TEST_F(NativeFileTest, ReadsRoundedUpAtTheEndOfTheFileSucceed) {
    WriteBytes("toc.bin", std::string(40, 't'));
    ASSERT_TRUE(Open("toc.bin"));
    struct alignas(16) Window {
        unsigned char bytes[64];
    } window;
    ReadRequest request;
    ASSERT_TRUE(request.Setup(window.bytes, sizeof(window.bytes), 0));
    ASSERT_TRUE(AddReadRequest(&request, 0));
    tscore_File_Update();
    tscore_File_Update();
    EXPECT_EQ(request.state, RR_DONE);
    EXPECT_EQ(window.bytes[39], 't');
    EXPECT_TRUE(Close());
}

TEST_F(NativeFileTest, MissingFileIsRefused) {
    EXPECT_FALSE(Open("data\\missing.bin"));
    EXPECT_EQ(GetStatus(), FS_NO_FILE);
}

TEST_F(NativeFileTest, WholeFileSaveAppendLoadRoundTrip) {
    ASSERT_EQ(mkdir("Saves", 0777), 0);
    ASSERT_TRUE(Save("Saves\\settings.dat", "volume=5\n", 9));
    ASSERT_TRUE(Append("Saves\\settings.dat", "music=3\n", 8));
    ASSERT_TRUE(Append("Saves\\new.dat", "created", 7)) << "append creates a missing file";
    EXPECT_EQ(ReadBytes("Saves/settings.dat"), "volume=5\nmusic=3\n");
    EXPECT_EQ(ReadBytes("Saves/new.dat"), "created");

    void* block = nullptr;
    std::uint32_t size = 0;
    ASSERT_TRUE(Load("Saves\\settings.dat", &block, &size));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 64, 0u);
    EXPECT_EQ(std::string(static_cast<const char*>(block), size), "volume=5\nmusic=3\n");
    ts::mem::Free(block);

    ASSERT_TRUE(Save("Saves\\settings.dat", "v", 1));
    EXPECT_EQ(ReadBytes("Saves/settings.dat"), "v") << "save replaces the file";
}

TEST_F(NativeFileTest, WholeFileFailures) {
    WriteBytes("empty.bin", "");
    void* block = &mNative;
    std::uint32_t size = 9;
    EXPECT_TRUE(mNative.Load("empty.bin", &block, &size));
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(size, 0u);

    EXPECT_FALSE(mNative.Load("missing.bin", &block, &size));
    EXPECT_FALSE(mNative.Load(nullptr, &block, &size));
    EXPECT_FALSE(mNative.Save(nullptr, "x", 1));
    EXPECT_FALSE(mNative.Save("x.bin", nullptr, 1));
    EXPECT_FALSE(mNative.Save("no\\such\\folder.bin", "x", 1));
    EXPECT_FALSE(mNative.Append("no\\such\\folder.bin", "x", 1));
    EXPECT_FALSE(mNative.Save("/dev/full", "x", 1)) << "a write the disk refuses is a failure";
    EXPECT_FALSE(mNative.Append("/dev/full", "x", 1));
}

TEST_F(NativeFileTest, RootsAndConstantAnswers) {
    EXPECT_EQ(mNative.GetRootCount(), 2);
    EXPECT_STREQ(mNative.GetRootName(0), "WinFS");
    EXPECT_STREQ(mNative.GetRootName(1), "WinFS (cwd)");
    EXPECT_EQ(mNative.GetRootName(2), nullptr);
    EXPECT_EQ(mNative.GetRootPath(0), nullptr);
    EXPECT_STREQ(mNative.GetRootPath(1), ".\\");
    EXPECT_EQ(mNative.GetRootPath(-1), nullptr);
    EXPECT_EQ(mNative.GetRootFlags(1), 0u);
    EXPECT_EQ(mNative.GetStatus(), 0);
    EXPECT_FALSE(mNative.GetReadResult()) << "no file";
}
