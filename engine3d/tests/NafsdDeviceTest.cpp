// The network file device against nafsd, run as a child process on a temporary folder.

#include "NafsServers.h"

#include "core/TsCore_File.h"
#include "core/TsCore_Mem.h"
#include "core/TsCore_Net.h"
#include "core/TsCore_Param.h"
#include "enginetesting/CoreModules.h"
#include "kernel/TskFile_NetworkAFS.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

using namespace ts::file;
namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kBigSize = 5000;

struct alignas(TSHW_FILE_BALIGN) ReadBuffer {
    unsigned char bytes[8192];
};

std::string Pattern(const std::size_t size, const unsigned seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i * 31 + seed);
    }
    return bytes;
}

std::string ReadDisk(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteDisk(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Steps the file service until done holds; the number of frames it took, or -1 when it never did.
int RunFrames(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int frames = 0;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return -1;
        }
        tscore_File_Update();
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return frames;
}

// Everything a peer sends until it closes; stops short after a while.
std::string ReceiveUntilClosed(const int handle) {
    std::string received;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    char bytes[512];
    std::uint32_t count = 0;
    while (std::chrono::steady_clock::now() < deadline && ts::net::Recv(handle, &count, bytes, sizeof(bytes), false)) {
        received.append(bytes, count);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return received;
}

class NafsdDeviceTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mCore.Started());
        const std::string host = nafstest::LoopbackHostAddress();
        if (host.empty()) {
            GTEST_SKIP() << "this machine's name resolves outside 127.0.0.0/8: the device looks for the server "
                            "of an empty host there, and the test servers listen on loopback addresses only";
        }
        fs::create_directories(Public() / "data");
        fs::create_directories(mRoot.Path("other"));
        fs::create_directories(mRoot.Path("outside"));
        WriteDisk(Public() / "data" / "big.bin", Pattern(kBigSize, 7));
        WriteDisk(Public() / "empty.bin", "");
        WriteDisk(mRoot.Path("outside/secret"), "secret");
        fs::create_symlink(mRoot.Path("outside/secret"), Public() / "link-out");
        fs::create_symlink(mRoot.Path("outside/new"), Public() / "dangling-out");
        mDevice = CreateNetworkAFS();
        ASSERT_NE(mDevice, nullptr);
        ASSERT_TRUE(RegisterDevice(mDevice, "nafs"));
    }
    void StartServer(const char* const capacity = "1024") {
        mServer = std::make_unique<nafstest::Nafsd>(std::vector<std::string>{
            "--capacity", capacity, "public=" + Public().string(), "other=" + mRoot.Path("other")});
        ASSERT_NE(mServer->Port(), 0) << "nafsd did not start";
    }

    fs::path Public() const { return mRoot.Path("public"); }

    // This machine, the server's port, the share (empty: the default one) and no name.
    std::string Path(const std::string& file, const std::string& share = "") const {
        return "nafs:," + std::to_string(mServer->Port()) + "," + share + ",," + file;
    }

    tstest::TempFolder mRoot;
    Device* mDevice = nullptr;
    std::unique_ptr<nafstest::Nafsd> mServer;
    const tstest::CoreModules mCore{tstest::CORE_MEM | tstest::CORE_FILE | tstest::CORE_NET};
};

} // namespace

TEST_F(NafsdDeviceTest, AFileIsReadInChunksThroughRequestsAcrossFrames) {
    StartServer();
    ASSERT_TRUE(Open(Path("data\\big.bin").c_str()));
    EXPECT_EQ(GetSize(), kBigSize);

    // The second request runs past the end of the file: it gets what the file holds.
    static ReadBuffer buffer;
    ReadRequest first;
    ReadRequest second;
    ASSERT_TRUE(first.Setup(buffer.bytes, 4096, 0));
    ASSERT_TRUE(second.Setup(buffer.bytes + 4096, 912, 4096));
    ASSERT_TRUE(AddReadRequest(&first, 5));
    ASSERT_TRUE(AddReadRequest(&second, 5));
    const int frames = RunFrames([&] { return first.state != RR_QUEUED && second.state != RR_QUEUED; });
    ASSERT_GT(frames, 0) << "the reads never finished";
    EXPECT_GT(frames, 2) << "each 1024-byte reply carries part of a request";
    EXPECT_EQ(first.state, RR_DONE);
    EXPECT_EQ(second.state, RR_DONE);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.bytes), kBigSize), Pattern(kBigSize, 7));
    EXPECT_EQ(GetCompletedCount(), 2u);
    EXPECT_TRUE(Close());
}

TEST_F(NafsdDeviceTest, MissingFilesAndSharesAreNotOpened) {
    StartServer();
    void* block = nullptr;
    std::uint32_t size = 0;
    for (const std::string& path :
         {Path("missing.bin"), Path("data/big.bin", "nope"), Path("data"), Path("data/big.bin", "other")}) {
        EXPECT_FALSE(Open(path.c_str())) << path;
        EXPECT_FALSE(Load(path.c_str(), &block, &size)) << path;
    }
    EXPECT_EQ(GetStatus(), FS_NO_FILE);
    EXPECT_FALSE(Load(Path("empty.bin").c_str(), &block, &size)) << "an empty file has nothing to load";
    EXPECT_EQ(block, nullptr);
    EXPECT_TRUE(Open(Path("data/big.bin").c_str())) << "the device still opens what is there";
}

TEST_F(NafsdDeviceTest, PathsThatLeaveTheShareAreRefused) {
    StartServer();
    void* block = nullptr;
    std::uint32_t size = 0;
    const char* const outside[] = {"../outside/secret", "..\\outside\\secret", "data/../../outside/secret",
                                   "/etc/passwd", "link-out"};
    for (const char* const path : outside) {
        EXPECT_FALSE(Open(Path(path).c_str())) << path;
        EXPECT_FALSE(Load(Path(path).c_str(), &block, &size)) << path;
    }
    const std::string bytes = "written";
    for (const char* const path : {"../outside/new", "dangling-out", "../outside/secret"}) {
        EXPECT_FALSE(Save(Path(path).c_str(), bytes.data(), 7)) << path;
        EXPECT_FALSE(Append(Path(path).c_str(), bytes.data(), 7)) << path;
    }
    EXPECT_FALSE(fs::exists(mRoot.Path("outside/new")));
    EXPECT_EQ(ReadDisk(mRoot.Path("outside/secret")), "secret");
}

TEST_F(NafsdDeviceTest, WholeFilesAreSavedAppendedAndLoaded) {
    StartServer();
    const std::string first = Pattern(3000, 1);
    const std::string more = Pattern(500, 2);
    ASSERT_TRUE(Save(Path("saved.bin", "other").c_str(), first.data(), 3000));
    EXPECT_EQ(ReadDisk(mRoot.Path("other/saved.bin")), first);
    ASSERT_TRUE(Append(Path("saved.bin", "other").c_str(), more.data(), 500));
    EXPECT_EQ(ReadDisk(mRoot.Path("other/saved.bin")), first + more);

    void* block = nullptr;
    std::uint32_t size = 0;
    ASSERT_TRUE(Load(Path("saved.bin", "other").c_str(), &block, &size));
    ASSERT_EQ(size, 3500u);
    EXPECT_EQ(std::string(static_cast<const char*>(block), size), first + more);
    ts::mem::Free(block);

    ASSERT_TRUE(Save(Path("saved.bin", "other").c_str(), "short", 5));
    EXPECT_EQ(ReadDisk(mRoot.Path("other/saved.bin")), "short") << "a save replaces the whole file";
    EXPECT_FALSE(Append(Path("missing.bin", "other").c_str(), "x", 1));
}

TEST_F(NafsdDeviceTest, AStoppedServerFailsTheReadAndTheFileIsForgotten) {
    StartServer();
    ASSERT_TRUE(Open(Path("data/big.bin").c_str()));
    static ReadBuffer buffer;
    ReadRequest request;
    ASSERT_TRUE(request.Setup(buffer.bytes, 1024, 0));
    ASSERT_TRUE(AddReadRequest(&request, 0));
    mServer->Stop();
    ASSERT_GE(RunFrames([&] { return request.state != RR_QUEUED; }), 0);
    EXPECT_EQ(request.state, RR_FAILED);
    EXPECT_EQ(GetStatus(), FS_NO_FILE);
}

TEST_F(NafsdDeviceTest, AHostileClientEndsOnlyItsOwnSession) {
    StartServer();
    const std::string host = nafstest::LoopbackHostAddress();
    const auto connect = [&] {
        const int handle = ts::net::Create(0);
        EXPECT_TRUE(ts::net::ConnectWait(handle, 3000, host.c_str(), mServer->Port()));
        return handle;
    };
    const int silent = connect();
    const int endless = connect();
    const std::string noEnd(1500, 'x');
    ASSERT_TRUE(ts::net::SendAll(endless, 3000, noEnd.data(), 1500));
    const std::string reply = ReceiveUntilClosed(endless);
    ASSERT_GE(reply.size(), 11u) << "the session should end with a reply";
    EXPECT_EQ(std::stoul(reply.substr(0, 6), nullptr, 16), reply.size());
    EXPECT_EQ(reply.substr(6, 5), " fail");

    // The device's own exchanges go on meanwhile, each reply within the capacity.
    ASSERT_TRUE(Open(Path("data/big.bin").c_str()));
    void* block = nullptr;
    std::uint32_t size = 0;
    ASSERT_TRUE(Load(Path("data/big.bin").c_str(), &block, &size));
    EXPECT_EQ(std::string(static_cast<const char*>(block), size), Pattern(kBigSize, 7));
    ts::mem::Free(block);
    EXPECT_EQ(ts::net::GetState(silent), ts::net::STATE_CONNECTED);
}
