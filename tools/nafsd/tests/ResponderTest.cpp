#include "Responder.h"
#include "ShareTable.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kCapacity = 1024;

class ResponderTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        fs::create_directory(mFolder.Path("sub"));
        ASSERT_TRUE(mShares.Add("public", mFolder.Path(), error)) << error;
    }

    void WriteDisk(const std::string& name, const std::string& bytes) const {
        std::ofstream(mFolder.Path(name), std::ios::binary) << bytes;
    }
    std::string ReadDisk(const std::string& name) const {
        std::ifstream in(mFolder.Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static nafsd::Request On(const nafsd::Verb verb, const std::string& path) {
        nafsd::Request request;
        request.verb = verb;
        request.share = "public";
        request.path = path;
        return request;
    }

    std::string Answer(const nafsd::Request& request) const {
        std::string reason;
        return mResponder.Answer(request, reason);
    }

    // The reply's own length field, checked against its size and the capacity.
    static void ExpectFramed(const std::string& reply) {
        ASSERT_GE(reply.size(), 11u);
        EXPECT_EQ(std::stoul(reply.substr(0, 6), nullptr, 16), reply.size());
        EXPECT_LT(reply.size(), kCapacity);
    }

    tstest::TempFolder mFolder;
    nafsd::ShareTable mShares;
    nafsd::Responder mResponder{mShares, kCapacity};
};

} // namespace

TEST_F(ResponderTest, RepliesCarryTheirLengthAndOutcome) {
    EXPECT_EQ(Answer(On(nafsd::Verb::CAPACITY, "")), "0x0010 done0x400");
    WriteDisk("a.bin", "abc");
    EXPECT_EQ(Answer(On(nafsd::Verb::FILE_SIZE, "a.bin")), "0x000e done0x3");

    const std::string missing = Answer(On(nafsd::Verb::FILE_SIZE, "missing"));
    ExpectFramed(missing);
    EXPECT_EQ(missing.substr(6, 5), " fail");
    EXPECT_EQ(Answer(On(nafsd::Verb::FILE_SIZE, "sub")).substr(6, 5), " fail") << "a folder has no size";
    EXPECT_EQ(Answer(On(nafsd::Verb::FILE_SIZE, "../x")).substr(6, 5), " fail");

    const std::string longReason = mResponder.Fail(std::string(5000, 'r'));
    ExpectFramed(longReason);
}

TEST_F(ResponderTest, ReadsAnswerWhatFitsAndStopAtTheEndOfTheFile) {
    std::string bytes(3000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i * 7);
    }
    WriteDisk("big.bin", bytes);
    struct Case {
        std::uint32_t size;
        std::uint32_t offset;
        bool binary;
        std::uint32_t count;
    };
    // (1024 - 1 - 11 - 11) / 2 = 500 text bytes, 1001 binary bytes in one reply.
    const Case cases[] = {
        {0xFFFFFFFF, 0, false, 500}, {0xFFFFFFFF, 0, true, 1001}, {10, 5, false, 10}, {10, 2995, true, 5},
        {10, 3000, true, 0},         {10, 0xFFFFFFF0, false, 0},  {0, 0, true, 0},
    };
    for (const Case& c : cases) {
        nafsd::Request request = On(nafsd::Verb::READ_FILE, "big.bin");
        request.size = c.size;
        request.offset = c.offset;
        request.binary = c.binary;
        const std::string reply = Answer(request);
        ExpectFramed(reply);
        ASSERT_EQ(reply.substr(6, 5), " done");
        const std::size_t quote = reply.find('"');
        ASSERT_NE(quote, std::string::npos);
        EXPECT_EQ(std::stoul(reply.substr(11, quote - 11), nullptr, 16), c.count) << c.size << " at " << c.offset;
        const std::string data = reply.substr(quote + 1);
        ASSERT_EQ(data.size(), c.binary ? c.count : 2 * c.count);
        if (c.binary && c.count > 0) {
            EXPECT_EQ(data, bytes.substr(c.offset, c.count));
        }
    }
    nafsd::Request text = On(nafsd::Verb::READ_FILE, "big.bin");
    text.size = 2;
    text.offset = 1;
    EXPECT_EQ(Answer(text), "0x0013 done0x2\"070e");
}

TEST_F(ResponderTest, FilesAreCreatedWrittenWithoutHolesAndRemoved) {
    EXPECT_EQ(Answer(On(nafsd::Verb::CREATE_FILE, "new.bin")), "0x000b done");
    nafsd::Request write = On(nafsd::Verb::WRITE_FILE, "new.bin");
    write.data = "hello";
    EXPECT_EQ(Answer(write), "0x000b done");
    write.offset = 5;
    write.data = " world";
    EXPECT_EQ(Answer(write), "0x000b done");
    EXPECT_EQ(ReadDisk("new.bin"), "hello world");
    write.offset = 0;
    write.data = "J";
    EXPECT_EQ(Answer(write), "0x000b done");
    EXPECT_EQ(ReadDisk("new.bin"), "Jello world");

    write.offset = 12;
    EXPECT_EQ(Answer(write).substr(6, 5), " fail") << "past the end";
    write.path = "missing.bin";
    write.offset = 0;
    EXPECT_EQ(Answer(write).substr(6, 5), " fail");
    EXPECT_FALSE(fs::exists(mFolder.Path("missing.bin")));

    EXPECT_EQ(Answer(On(nafsd::Verb::CREATE_FILE, "new.bin")), "0x000b done");
    EXPECT_EQ(ReadDisk("new.bin"), "") << "created anew";
    EXPECT_EQ(Answer(On(nafsd::Verb::CREATE_FILE, "sub")).substr(6, 5), " fail");
    EXPECT_EQ(Answer(On(nafsd::Verb::REMOVE_FILE, "new.bin")), "0x000b done");
    EXPECT_FALSE(fs::exists(mFolder.Path("new.bin")));
    EXPECT_EQ(Answer(On(nafsd::Verb::REMOVE_FILE, "new.bin")).substr(6, 5), " fail");
    EXPECT_EQ(Answer(On(nafsd::Verb::REMOVE_FILE, "sub")).substr(6, 5), " fail");
    EXPECT_TRUE(fs::is_directory(mFolder.Path("sub")));
}

TEST_F(ResponderTest, RemovingThroughALinkRemovesTheLink) {
    WriteDisk("target.txt", "kept");
    WriteDisk("sub/deep.txt", "kept too");
    fs::create_symlink("target.txt", mFolder.Path("link.txt"));
    fs::create_directory_symlink("sub", mFolder.Path("sublink"));
    EXPECT_EQ(Answer(On(nafsd::Verb::REMOVE_FILE, "link.txt")), "0x000b done");
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(mFolder.Path("link.txt"))));
    EXPECT_EQ(ReadDisk("target.txt"), "kept");
    EXPECT_EQ(Answer(On(nafsd::Verb::REMOVE_FILE, "sublink")), "0x000b done") << "a link to a folder is a link";
    EXPECT_TRUE(fs::is_directory(mFolder.Path("sub")));
    EXPECT_EQ(ReadDisk("sub/deep.txt"), "kept too");
}

// Nothing reads or writes the FIFO, so a blocking open would never return: the alarm ends the
// test process instead.
TEST_F(ResponderTest, AFifoIsRefusedWithoutOpeningIt) {
    ASSERT_EQ(mkfifo(mFolder.Path("pipe").c_str(), 0666), 0);
    alarm(20);
    nafsd::Request read = On(nafsd::Verb::READ_FILE, "pipe");
    read.size = 4;
    nafsd::Request write = On(nafsd::Verb::WRITE_FILE, "pipe");
    write.data = "x";
    for (const nafsd::Request& request : {On(nafsd::Verb::FILE_SIZE, "pipe"), read, write,
                                          On(nafsd::Verb::CREATE_FILE, "pipe"), On(nafsd::Verb::REMOVE_FILE, "pipe")}) {
        EXPECT_EQ(Answer(request).substr(6, 5), " fail") << static_cast<int>(request.verb);
    }
    alarm(0);
    EXPECT_EQ(fs::status(mFolder.Path("pipe")).type(), fs::file_type::fifo);
}

// The file is swapped with a FIFO over and over while reads and creates run on another thread: an
// open that finds the FIFO, after a look that found the file, must not wait for a peer of the
// FIFO. A stuck thread is freed at the end by opening the FIFO from this side.
TEST_F(ResponderTest, AFileSwappedForAFifoAfterTheLookDoesNotBlock) {
    WriteDisk("data", "bytes");
    ASSERT_EQ(mkfifo(mFolder.Path("other").c_str(), 0666), 0);
    nafsd::Request read = On(nafsd::Verb::READ_FILE, "data");
    read.size = 4;
    const nafsd::Request create = On(nafsd::Verb::CREATE_FILE, "data");
    std::atomic<int> answered{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
    std::thread server([&] {
        while (!stop) {
            Answer(read);
            Answer(create);
            ++answered;
        }
        finished = true;
    });
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::seconds(2);
    auto lastProgress = Clock::now();
    int seen = 0;
    bool swapped = false;
    bool stuck = false;
    while (Clock::now() < end && !stuck) {
        ASSERT_EQ(
            renameat2(AT_FDCWD, mFolder.Path("data").c_str(), AT_FDCWD, mFolder.Path("other").c_str(), RENAME_EXCHANGE),
            0);
        swapped = !swapped;
        if (answered != seen) {
            seen = answered;
            lastProgress = Clock::now();
        }
        stuck = Clock::now() - lastProgress > std::chrono::milliseconds(500);
    }
    stop = true;
    const std::string fifo = mFolder.Path(swapped ? "data" : "other");
    while (!finished) {
        const int peer = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        close(peer);
    }
    server.join();
    EXPECT_FALSE(stuck) << "an open waited on the FIFO";
    EXPECT_GT(seen, 0);
}
