#include "core/TsCore_File.h"
#include "core/TsCore_FileNative.h"
#include "core/TsCore_Param.h"

#include "FakeFileDevice.h"
#include "enginetesting/CoreModules.h"
#include "testing/ReportCapture.h"
#include "win32/TestHooks.h"

#include <gtest/gtest.h>

#include <string>

using namespace ts::file;

namespace {

constexpr std::uint32_t kBSize = 64;

struct alignas(TSHW_FILE_BALIGN) Buffer {
    unsigned char bytes[kBSize];
};

class FileServiceTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mCore.Started());
        ASSERT_TRUE(RegisterDevice(&mFake, "fake"));
    }

    void OpenFake() { ASSERT_TRUE(Open("fake:archive.dat")); }

    // Sets the request up on its own buffer at the given offset and queues it.
    bool Queue(ReadRequest& request, Buffer& buffer, const std::uint32_t offset, const std::uint32_t priority) {
        return request.Setup(buffer.bytes, kBSize, offset) && AddReadRequest(&request, priority);
    }

    std::vector<std::uint32_t> ReadOffsets() const {
        std::vector<std::uint32_t> offsets;
        for (const FakeFileDevice::Read& read : mFake.reads) {
            offsets.push_back(read.offset);
        }
        return offsets;
    }

    FakeFileDevice mFake;
    FakeFileDevice mOther;
    // Last, so the file service shuts while its devices still exist.
    const tstest::CoreModules mCore{tstest::CORE_FILE};
};

// Each reading of the clock moves it on by a millisecond, so waits end.
LONGLONG TickingClock(void* const context) {
    LONGLONG& now = *static_cast<LONGLONG*>(context);
    now += 1'000'000;
    return now;
}

} // namespace

TEST_F(FileServiceTest, PathsResolveToTheNamedDeviceOrWholeToTheNativeOne) {
    ASSERT_TRUE(RegisterDevice(&mFake, "nafs"));
    const std::string longPart(17, 'd');
    struct Case {
        std::string path;
        Device* device;
        std::string devicePath;
    };
    const Case cases[] = {
        {"nafs:,,,,data/x.bin", &mFake, ",,,,data/x.bin"},
        {"fake:", &mFake, ""},
        {"c:\\x.bin", &GetNativeDevice(), "c:\\x.bin"},
        {longPart + ":x.bin", &GetNativeDevice(), longPart + ":x.bin"},
        {":x.bin", &GetNativeDevice(), ":x.bin"},
        {"data\\setup.ini", &GetNativeDevice(), "data\\setup.ini"},
    };
    for (const Case& c : cases) {
        Device* device = nullptr;
        const char* devicePath = nullptr;
        ASSERT_TRUE(ResolvePath(c.path.c_str(), &device, &devicePath)) << c.path;
        EXPECT_EQ(device, c.device) << c.path;
        EXPECT_EQ(std::string(devicePath), c.devicePath) << c.path;
    }
    Device* device = nullptr;
    const char* devicePath = nullptr;
    EXPECT_FALSE(ResolvePath(nullptr, &device, &devicePath));
    EXPECT_FALSE(ResolvePath("", &device, &devicePath));
}

TEST_F(FileServiceTest, ExpansionAddsPrefixAndSuffixToPathsWithoutDevice) {
    ts::core::SetStringParam(ts::core::PR_FILE_PREFIX, "root\\");
    ts::core::SetStringParam(ts::core::PR_FILE_SUFFIX, ".gz");
    EXPECT_STREQ(ExpandPath("data\\a.bin"), "root\\data\\a.bin.gz");
    EXPECT_STREQ(ExpandPath("fake:a.bin"), "fake:a.bin");
    EXPECT_EQ(ExpandPath(nullptr), nullptr);
    EXPECT_EQ(ExpandPath(""), nullptr);
    const char* const again = ExpandPath("x");
    EXPECT_STREQ(ExpandPath(again), "root\\root\\x.gz.gz") << "an expansion may expand its own result";

    const PathCallback previous = SetPathCallback([](const char* path) -> const char* {
        static std::string redirected;
        redirected = std::string("fake:") + path;
        return redirected.c_str();
    });
    EXPECT_EQ(previous, nullptr);
    EXPECT_STREQ(ExpandPath("b.bin"), "fake:root\\b.bin.gz");
    EXPECT_NE(SetPathCallback(nullptr), nullptr) << "a null callback changes nothing";
    ASSERT_TRUE(Save("b.bin", "x", 1));
    EXPECT_EQ(mFake.wholeFiles.back(), "save root\\b.bin.gz 1");
}

TEST_F(FileServiceTest, OverlongPathsAreRefusedNotCut) {
    const std::string longest(kMaxExpandedPath, 'p');
    EXPECT_STREQ(ExpandPath(longest.c_str()), longest.c_str());
    tstest::ReportCapture capture;
    EXPECT_EQ(ExpandPath((longest + "q").c_str()), nullptr);
    ts::core::SetStringParam(ts::core::PR_FILE_SUFFIX, "s");
    EXPECT_EQ(ExpandPath(longest.c_str()), nullptr) << "the suffix counts";
    EXPECT_NE(capture.Output().find("Path too long"), std::string::npos);
    EXPECT_FALSE(Open(("fake:" + longest).c_str()));
    EXPECT_TRUE(mFake.opened.empty());
}

TEST_F(FileServiceTest, RegistrationRules) {
    FakeFileDevice& other = mOther;
    EXPECT_FALSE(RegisterDevice(nullptr, "none"));
    EXPECT_FALSE(RegisterDevice(&other, std::string(17, 'n').c_str()));
    EXPECT_FALSE(RegisterDevice(&other, "a:b"));
    EXPECT_TRUE(RegisterDevice(&other, std::string(16, 'n').c_str()));
    EXPECT_EQ(GetDeviceCount(), 3);
    while (GetDeviceCount() < kMaxDevices) {
        ASSERT_TRUE(RegisterDevice(&other, ("more" + std::to_string(GetDeviceCount())).c_str()));
    }
    EXPECT_FALSE(RegisterDevice(&other, "seventeenth"));

    EXPECT_EQ(FindDevice(nullptr), 0);
    EXPECT_EQ(FindDevice(""), 0);
    EXPECT_EQ(GetDevice(0), &GetNativeDevice());
    EXPECT_STREQ(GetDeviceName(0), "");
    EXPECT_EQ(FindDevice("fake"), 1);
    EXPECT_EQ(FindDevice("missing"), -1);
    EXPECT_EQ(GetDevice(kMaxDevices), nullptr);
    EXPECT_EQ(GetDeviceName(-1), nullptr);

    EXPECT_TRUE(IsDeviceEnabled(1));
    EXPECT_TRUE(DisableDevice(1));
    EXPECT_FALSE(IsDeviceEnabled(1));
    EXPECT_TRUE(EnableDevice(1));
    EXPECT_TRUE(IsDeviceEnabled(1));
    EXPECT_FALSE(EnableDevice(kMaxDevices));
}

TEST_F(FileServiceTest, OneFileAtATimeAndForcedStatusRefusesOpening) {
    OpenFake();
    EXPECT_EQ(GetSize(), 4096u);
    EXPECT_FALSE(Open("fake:second.dat"));
    EXPECT_TRUE(Close());
    EXPECT_EQ(mFake.aborts, 1);
    EXPECT_EQ(mFake.closes, 1);
    EXPECT_EQ(GetSize(), 0u);

    ts::core::SetUInt32Param(ts::core::PR_FILE_FORCED_STATUS, 5);
    EXPECT_FALSE(Open("fake:archive.dat"));
    EXPECT_EQ(GetForcedStatus(), 5u);
    mFake.opens = false;
    ts::core::SetUInt32Param(ts::core::PR_FILE_FORCED_STATUS, 0);
    EXPECT_FALSE(Open("fake:archive.dat"));
    EXPECT_EQ(GetStatus(), FS_NO_FILE);
}

TEST_F(FileServiceTest, PriorityLevels) {
    OpenFake();
    struct Case {
        std::uint32_t priority;
        int level;
    };
    const Case cases[] = {{0, 0}, {15, 15}, {16, 15}, {200, 15}, {255, 15}, {256, 0}, {0x103, 3}};
    for (const Case& c : cases) {
        ReadRequest request;
        Buffer buffer;
        SetPauseMask(static_cast<std::uint16_t>(~(1u << c.level)));
        ASSERT_TRUE(Queue(request, buffer, 0, c.priority));
        tscore_File_Update();
        EXPECT_EQ(mFake.reads.size(), 1u) << "priority " << c.priority << " is served at level " << c.level;
        SetPauseMask(0);
        tscore_File_Update();
        EXPECT_EQ(request.state, RR_DONE);
        mFake.reads.clear();
    }
}

TEST_F(FileServiceTest, HighestLevelFirstThenInQueueOrderOneReadAtATime) {
    OpenFake();
    mFake.pollsPerRead = 1;
    ReadRequest requests[4];
    Buffer buffers[4];
    ASSERT_TRUE(Queue(requests[0], buffers[0], 0, 2));
    ASSERT_TRUE(Queue(requests[1], buffers[1], 16, 9));
    ASSERT_TRUE(Queue(requests[2], buffers[2], 32, 2));
    ASSERT_TRUE(Queue(requests[3], buffers[3], 48, 9));
    EXPECT_EQ(GetQueuedCount(), 4u);

    int frames = 0;
    while (GetCompletedCount() < 4 && frames < 20) {
        tscore_File_Update();
        ++frames;
        EXPECT_LE(mFake.reads.size(), GetCompletedCount() + 1u) << "one read in flight";
    }
    EXPECT_EQ(ReadOffsets(), (std::vector<std::uint32_t>{16, 48, 0, 32}));
    EXPECT_EQ(frames, 9) << "each read waits one poll; the next starts in the update that collects it";
    for (const ReadRequest& request : requests) {
        EXPECT_EQ(request.state, RR_DONE);
    }
    EXPECT_EQ(mFake.reads[0].buffer, buffers[1].bytes);
    EXPECT_EQ(GetQueuedCount(), 0u);
}

TEST_F(FileServiceTest, PausedTopLevelWaitsWhileALowerOneIsServed) {
    OpenFake();
    ReadRequest top;
    ReadRequest low;
    Buffer buffers[2];
    ASSERT_TRUE(Queue(top, buffers[0], 0, 15));
    ASSERT_TRUE(Queue(low, buffers[1], 16, 3));
    SetPauseMask(0x8000);
    EXPECT_EQ(GetPauseMask(), 0x8000);
    tscore_File_Update();
    tscore_File_Update();
    EXPECT_EQ(low.state, RR_DONE);
    EXPECT_EQ(top.state, RR_QUEUED);
    EXPECT_EQ(ReadOffsets(), std::vector<std::uint32_t>{16});
    SetPauseMask(0);
    tscore_File_Update();
    tscore_File_Update();
    EXPECT_EQ(top.state, RR_DONE);
}

TEST_F(FileServiceTest, RequestsAreCheckedBeforeQueueing) {
    ReadRequest request;
    Buffer buffer;
    ASSERT_TRUE(request.Setup(buffer.bytes, kBSize, 0));
    EXPECT_FALSE(AddReadRequest(&request, 0)) << "no file";
    OpenFake();
    tstest::ReportCapture capture;
    EXPECT_FALSE(request.Setup(buffer.bytes + 1, kBSize, 0));
    EXPECT_FALSE(request.Setup(buffer.bytes, kBSize - 8, 0));
    EXPECT_FALSE(AddReadRequest(nullptr, 0));
    ReadRequest empty;
    EXPECT_FALSE(AddReadRequest(&empty, 0));
    ReadRequest misaligned;
    misaligned.buffer = buffer.bytes + 8;
    misaligned.bsize = kBSize;
    EXPECT_FALSE(AddReadRequest(&misaligned, 0));
    misaligned.buffer = buffer.bytes;
    misaligned.bsize = 24;
    EXPECT_FALSE(AddReadRequest(&misaligned, 0));
    ASSERT_TRUE(AddReadRequest(&request, 0));
    EXPECT_FALSE(AddReadRequest(&request, 0)) << "already queued";
    EXPECT_FALSE(request.Setup(buffer.bytes, kBSize, 0)) << "queued";
    for (const char* line :
         {"ReadRequest:Setup : Not aligned pointer 0x", "ReadRequest:Setup : Not aligned bsize 0x38 !",
          "AddReadRequest error: request is not ready !", "AddReadRequest error: invalid request size (0)",
          "file::AddReadRequest : Not aligned pointer 0x", "file::AddReadRequest : Not aligned bsize 0x18.",
          "ReadRequest:Setup : Not ready !"}) {
        EXPECT_NE(capture.Output().find(line), std::string::npos) << line;
    }
    EXPECT_EQ(GetQueuedCount(), 1u);
    EXPECT_TRUE(CancelReadRequest(&request));
}

TEST_F(FileServiceTest, SetupFillsAlternativeOffsets) {
    ReadRequest request;
    Buffer buffer;
    ASSERT_TRUE(request.Setup(buffer.bytes, kBSize, 100, 300));
    EXPECT_EQ(request.offset2, 300u);
    EXPECT_EQ(request.offset3, 100u);
    EXPECT_EQ(request.offset4, 100u);
    EXPECT_EQ(request.state, RR_READY);
}

TEST_F(FileServiceTest, OnlyQueuedRequestsCanBeCancelled) {
    OpenFake();
    mFake.pollsPerRead = 5;
    ReadRequest requests[3];
    Buffer buffers[3];
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Queue(requests[i], buffers[i], 16 * i, 4));
    }
    tscore_File_Update();
    EXPECT_FALSE(CancelReadRequest(&requests[0])) << "being read";
    EXPECT_TRUE(CancelReadRequest(&requests[2])) << "the tail";
    EXPECT_EQ(requests[2].state, RR_CANCELLED);
    EXPECT_FALSE(CancelReadRequest(&requests[2])) << "twice";
    ReadRequest never;
    EXPECT_FALSE(CancelReadRequest(&never));
    EXPECT_EQ(GetQueuedCount(), 1u);
    ReadRequest later;
    Buffer laterBuffer;
    ASSERT_TRUE(Queue(later, laterBuffer, 512, 4)) << "the list still links after its tail was cancelled";
    for (int frame = 0; frame < 20; ++frame) {
        tscore_File_Update();
    }
    EXPECT_EQ(ReadOffsets(), (std::vector<std::uint32_t>{0, 16, 512}));
    EXPECT_EQ(requests[1].state, RR_DONE);
    EXPECT_EQ(later.state, RR_DONE);
}

TEST_F(FileServiceTest, CloseIsRefusedWhileRequestsAreQueuedOrTheFileIsLocked) {
    ReadRequest request;
    Buffer buffer;
    EXPECT_FALSE(Lock()) << "no file";
    OpenFake();
    ASSERT_TRUE(Queue(request, buffer, 0, 1));
    EXPECT_FALSE(Close());
    EXPECT_TRUE(mFake.isOpen);
    ASSERT_TRUE(CancelReadRequest(&request));

    tstest::ReportCapture capture;
    EXPECT_TRUE(Lock());
    EXPECT_TRUE(Lock());
    EXPECT_TRUE(Unlock());
    EXPECT_FALSE(Close());
    EXPECT_NE(capture.Output().find("<Tarsel> The current file is locked !\n"), std::string::npos);
    EXPECT_TRUE(Unlock());
    EXPECT_TRUE(Unlock()) << "the count stays at 0";
    EXPECT_TRUE(Close());
    EXPECT_FALSE(mFake.isOpen);
    EXPECT_TRUE(Close()) << "nothing left open";
}

TEST_F(FileServiceTest, ReadFailuresFailTheRequestAndTheNextOneStarts) {
    OpenFake();
    ReadRequest requests[3];
    Buffer buffers[3];
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Queue(requests[i], buffers[i], 16 * i, 0));
    }
    mFake.startsReads = false;
    tscore_File_Update();
    EXPECT_EQ(requests[0].state, RR_FAILED);
    EXPECT_EQ(requests[1].state, RR_FAILED);
    EXPECT_EQ(requests[2].state, RR_FAILED) << "a refused start moves on to the next request";

    ReadRequest late;
    ASSERT_TRUE(Queue(late, buffers[0], 0, 0));
    mFake.startsReads = true;
    mFake.readSucceeds = false;
    tscore_File_Update();
    tscore_File_Update();
    EXPECT_EQ(late.state, RR_FAILED);
    EXPECT_EQ(GetCompletedCount(), 0u);

    ReadRequest forced;
    ASSERT_TRUE(Queue(forced, buffers[1], 0, 0));
    ts::core::SetUInt32Param(ts::core::PR_FILE_FORCED_STATUS, 3);
    mFake.reads.clear();
    tscore_File_Update();
    EXPECT_EQ(forced.state, RR_FAILED);
    EXPECT_TRUE(mFake.reads.empty()) << "a forced status starts no read";
}

TEST_F(FileServiceTest, LostDeviceFailsEveryPendingRequest) {
    OpenFake();
    mFake.pollsPerRead = FakeFileDevice::kNeverDone;
    ReadRequest reading;
    ReadRequest waiting;
    Buffer buffers[2];
    ASSERT_TRUE(Queue(reading, buffers[0], 0, 5));
    ASSERT_TRUE(Queue(waiting, buffers[1], 16, 5));
    tscore_File_Update();
    ASSERT_EQ(reading.state, RR_QUEUED);
    mFake.lost = true;
    tscore_File_Update();
    EXPECT_EQ(reading.state, RR_FAILED);
    EXPECT_EQ(waiting.state, RR_FAILED);
    EXPECT_EQ(GetQueuedCount(), 0u);
    EXPECT_EQ(GetStatus(), FS_NO_FILE);
    mFake.lost = false;
    mFake.isOpen = false;
    EXPECT_TRUE(Open("fake:archive.dat")) << "the lost file was forgotten";
}

TEST_F(FileServiceTest, ClosingAbandonsTheReadInFlight) {
    OpenFake();
    mFake.pollsPerRead = FakeFileDevice::kNeverDone;
    ReadRequest request;
    Buffer buffer;
    ASSERT_TRUE(Queue(request, buffer, 0, 5));
    tscore_File_Update();
    EXPECT_TRUE(Close());
    EXPECT_EQ(request.state, RR_FAILED);
}

TEST_F(FileServiceTest, StatusComesFromTheForcedParameterOrTheDevice) {
    EXPECT_EQ(GetStatus(), FS_NO_FILE);
    OpenFake();
    mFake.status = 4;
    EXPECT_EQ(GetStatus(), 4);
    ts::core::SetUInt32Param(ts::core::PR_FILE_FORCED_STATUS, 9);
    EXPECT_EQ(GetStatus(), 9);
}

TEST_F(FileServiceTest, CheckStatusWithoutFileUsesTheProbeFile) {
    EXPECT_EQ(CheckStatus(1.0f, 2.0f), FS_NO_FILE) << "no probe file";
    ts::core::SetStringParam(ts::core::PR_FILE_PROBE, "fake:probe.bin");
    mFake.status = 6;
    EXPECT_EQ(CheckStatus(1.0f, 2.0f), 6);
    EXPECT_EQ(mFake.opened, std::vector<std::string>{"probe.bin"});
    EXPECT_FALSE(mFake.isOpen) << "the probe file is closed again";
    mFake.opens = false;
    EXPECT_EQ(CheckStatus(1.0f, 2.0f), FS_NO_FILE);
}

TEST_F(FileServiceTest, CheckStatusBesideAnEmptyFileLeavesThatFileOpen) {
    ASSERT_TRUE(RegisterDevice(&mOther, "other"));
    mFake.fileSize = 0;
    OpenFake();
    ts::core::SetStringParam(ts::core::PR_FILE_PROBE, "other:probe.bin");
    EXPECT_EQ(CheckStatus(1.0f, 2.0f), FS_NO_FILE) << "the probe file cannot be opened beside it";
    EXPECT_TRUE(mOther.opened.empty());
    EXPECT_TRUE(mFake.isOpen);
    EXPECT_EQ(mFake.closes, 0);
    EXPECT_TRUE(Close());
    EXPECT_EQ(mFake.closes, 1);
}

TEST_F(FileServiceTest, CheckStatusProbesTheOpenFile) {
    LONGLONG now = 0;
    win32::SetPerformanceCounterSource(TickingClock, &now);
    OpenFake();
    EXPECT_EQ(CheckStatus(0.1f, 1.0f), FS_READY);
    ASSERT_EQ(mFake.reads.size(), 1u);
    EXPECT_EQ(mFake.reads[0].size, TSHW_FILE_BALIGN);
    EXPECT_EQ(mFake.reads[0].offset, 0u);
    EXPECT_EQ(CheckStatus(0.1f, 1.0f), FS_READY);
    EXPECT_EQ(mFake.reads.size(), 1u) << "a recent probe answers at once";

    ts::core::SetUInt32Param(ts::core::PR_FILE_FORCED_STATUS, 5);
    now += 2'000'000'000;
    EXPECT_EQ(CheckStatus(0.1f, 1.0f), 5);
    win32::SetPerformanceCounterSource(nullptr, nullptr);
}

TEST_F(FileServiceTest, CheckStatusTimesOutAndLeavesTheFileClosable) {
    LONGLONG now = 0;
    win32::SetPerformanceCounterSource(TickingClock, &now);
    OpenFake();
    mFake.pollsPerRead = FakeFileDevice::kNeverDone;
    EXPECT_EQ(CheckStatus(0.05f, 1.0f), FS_TIMEOUT);
    EXPECT_EQ(GetQueuedCount(), 0u);
    EXPECT_TRUE(Close());

    OpenFake();
    ReadRequest blocking;
    Buffer buffer;
    ASSERT_TRUE(Queue(blocking, buffer, 0, 15));
    now += 2'000'000'000;
    EXPECT_EQ(CheckStatus(0.05f, 1.0f), FS_TIMEOUT) << "the probe never got its turn";
    EXPECT_EQ(GetQueuedCount(), 0u) << "the probe is no longer queued";
    EXPECT_TRUE(Close());
    EXPECT_EQ(blocking.state, RR_FAILED);
    win32::SetPerformanceCounterSource(nullptr, nullptr);
}

TEST_F(FileServiceTest, CheckStatusAssertsWhenTimeToLiveIsNotAboveTimeout) {
    LONGLONG now = 0;
    win32::SetPerformanceCounterSource(TickingClock, &now);
    OpenFake();
    tstest::ReportCapture capture;
    CheckStatus(1.0f, 0.5f);
    EXPECT_EQ(GetQueuedCount(), 0u) << "it proceeds after the assertion and probes";
    EXPECT_FALSE(mFake.reads.empty());
    EXPECT_EQ(capture.Questions(), 1);
    ASSERT_EQ(capture.Errors().size(), 1u);
    EXPECT_EQ(capture.Errors()[0], "Assert has failed on inTimetolive > inTimeout");
    win32::SetPerformanceCounterSource(nullptr, nullptr);
}

TEST_F(FileServiceTest, WholeFilesGoToTheResolvedDevice) {
    void* block = &mFake;
    std::uint32_t size = 1;
    EXPECT_TRUE(Load("fake:a.bin", &block, &size));
    EXPECT_TRUE(Save("fake:b.bin", "abc", 3));
    EXPECT_TRUE(Append("fake:c.bin", "de", 2));
    EXPECT_FALSE(Save("fake:d.bin", nullptr, 3));
    EXPECT_FALSE(Save("fake:d.bin", "abc", 0));
    EXPECT_FALSE(Append("fake:d.bin", nullptr, 3));
    EXPECT_FALSE(Load(nullptr, &block, &size));
    EXPECT_EQ(mFake.wholeFiles, (std::vector<std::string>{"load a.bin", "save b.bin 3", "append c.bin 2"}));
}

// The address sanitizer catches any write into the freed requests.
TEST_F(FileServiceTest, ShutTouchesNoQueuedRequest) {
    OpenFake();
    mFake.pollsPerRead = FakeFileDevice::kNeverDone;
    Buffer buffers[2];
    auto* const reading = new ReadRequest;
    auto* const waiting = new ReadRequest;
    ASSERT_TRUE(Queue(*reading, buffers[0], 0, 5));
    ASSERT_TRUE(Queue(*waiting, buffers[1], 16, 5));
    tscore_File_Update();
    delete reading;
    delete waiting;
    tscore_File_Shut();
    EXPECT_EQ(GetQueuedCount(), 0u);
    ASSERT_TRUE(tscore_File_Init());
}

TEST_F(FileServiceTest, ShutClosesTheFileAndShutsEveryDevice) {
    OpenFake();
    mFake.pollsPerRead = FakeFileDevice::kNeverDone;
    ReadRequest request;
    Buffer buffer;
    ASSERT_TRUE(Queue(request, buffer, 0, 5));
    tscore_File_Shut();
    EXPECT_EQ(mFake.closes, 1);
    EXPECT_EQ(mFake.shuts, 1);
    EXPECT_EQ(request.state, RR_QUEUED) << "a caller's request is not written at shutdown";
    EXPECT_EQ(GetDeviceCount(), 0);
    Device* device = nullptr;
    const char* devicePath = nullptr;
    ASSERT_TRUE(ResolvePath("fake:x", &device, &devicePath));
    EXPECT_EQ(device, &GetNativeDevice()) << "with an empty table every path is native";
    ASSERT_TRUE(tscore_File_Init());
}
