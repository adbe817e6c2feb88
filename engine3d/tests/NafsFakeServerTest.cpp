// The network file device against a scripted server giving the replies a sound server never gives.

#include "NafsServers.h"

#include "core/TsCore_Clock.h"
#include "core/TsCore_File.h"
#include "core/TsCore_FileDevice.h"
#include "core/TsCore_Mem.h"
#include "core/TsCore_Net.h"
#include "core/TsCore_Param.h"
#include "enginetesting/CoreModules.h"
#include "kernel/TskFile_NetworkAFS.h"
#include "kernel/TskNafs_Address.h"
#include "kernel/TskNafs_Command.h"
#include "win32/TestHooks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

using namespace ts::file;
using nafstest::Done;
using nafstest::FakeConnection;
using nafstest::FakeServer;
using nafstest::ReadPayload;

namespace {

constexpr std::uint32_t kFileSize = 0x100;
constexpr std::uint32_t kRead = 16;

std::string Hex(const std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%x", value);
    return text;
}

bool StartsWith(const std::string& text, const char* const prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Answers the capacity and the file size as a sound server would, and hands every other command
// to `other`.
FakeServer::Script Scripted(const std::string& capacity,
                            const std::function<void(FakeConnection&, const std::string&)>& other) {
    return [capacity, other](FakeConnection& connection, int) {
        for (std::string command = connection.ReadCommand(); !command.empty(); command = connection.ReadCommand()) {
            if (StartsWith(command, "capacity;")) {
                connection.Send(Done(capacity));
            } else if (StartsWith(command, "filesize ")) {
                connection.Send(Done(Hex(kFileSize)));
            } else {
                other(connection, command);
            }
        }
    };
}

// The command lengths the server read, from its records.
std::uint32_t LengthOf(const std::string& record) {
    return static_cast<std::uint32_t>(std::stoul(record));
}

struct alignas(TSHW_FILE_BALIGN) GuardedBuffer {
    unsigned char bytes[2 * kRead];
};

// Every reading of the engine clock moves it on by 10 ms, so time-outs pass at once.
class FastClock {
public:
    FastClock() {
        tscore_Clock_Reset();
        win32::SetPerformanceCounterSource(&Read, this);
    }
    ~FastClock() {
        win32::SetPerformanceCounterSource(nullptr, nullptr);
        tscore_Clock_Reset();
    }
    FastClock(const FastClock&) = delete;
    FastClock& operator=(const FastClock&) = delete;

private:
    static LONGLONG Read(void* const context) {
        LONGLONG& now = static_cast<FastClock*>(context)->mNow;
        now += 10'000'000;
        return now;
    }

    LONGLONG mNow = 0;
};

class NafsFakeServerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mCore.Started());
        mHost = nafstest::LoopbackHostAddress();
        if (mHost.empty()) {
            GTEST_SKIP() << "this machine's name resolves outside 127.0.0.0/8: the device looks for the server "
                            "of an empty host there, and the test servers listen on loopback addresses only";
        }
        mDevice = CreateNetworkAFS();
        ASSERT_NE(mDevice, nullptr);
        ASSERT_TRUE(RegisterDevice(mDevice, "nafs"));
    }

    static std::string DevicePath(const FakeServer& server, const std::string& file = "f.bin") {
        return "," + std::to_string(server.Port()) + ",,," + file;
    }
    static std::string Path(const FakeServer& server, const std::string& file = "f.bin") {
        return "nafs:" + DevicePath(server, file);
    }

    // Opens the server's file and reads kRead bytes of it through a request into a buffer with
    // guard bytes after them; the request's final state.
    int ReadThrough(const FakeServer& server) {
        std::memset(mBuffer.bytes, 0xEE, sizeof(mBuffer.bytes));
        if (!Open(Path(server).c_str())) {
            ADD_FAILURE() << "the file did not open";
            return RR_READY;
        }
        ReadRequest request;
        EXPECT_TRUE(request.Setup(mBuffer.bytes, kRead, 0));
        EXPECT_TRUE(AddReadRequest(&request, 0));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (request.state == RR_QUEUED && std::chrono::steady_clock::now() < deadline) {
            tscore_File_Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (std::uint32_t i = kRead; i < sizeof(mBuffer.bytes); ++i) {
            EXPECT_EQ(mBuffer.bytes[i], 0xEE) << "written past the request at " << i;
        }
        return request.state;
    }

    std::string mHost;
    Device* mDevice = nullptr;
    const tstest::CoreModules mCore{tstest::CORE_MEM | tstest::CORE_FILE | tstest::CORE_NET};
    GuardedBuffer mBuffer{};
};

} // namespace

TEST_F(NafsFakeServerTest, TheServersCapacityMustBeUsable) {
    const std::pair<const char*, bool> cases[] = {
        {"0x0", false}, {"0x20001", false}, {"0x400x", false}, {"1024", false}, {"0x20000", true}, {"0x400", true},
    };
    for (const auto& [capacity, opens] : cases) {
        const FakeServer server(mHost, 1, Scripted(capacity, [](FakeConnection&, const std::string&) {}));
        EXPECT_EQ(Open(Path(server).c_str()), opens) << capacity;
        Close();
    }
}

TEST_F(NafsFakeServerTest, MalformedReadRepliesFailTheReadWithinItsBuffer) {
    const std::string sixteen(kRead, 'r');
    std::string notDone = Done(ReadPayload(kRead, sixteen));
    notDone[7] = 'x';
    const std::pair<const char*, std::string> cases[] = {
        {"not done", notDone},
        {"more than asked", Done(ReadPayload(2 * kRead, sixteen + sixteen))},
        {"more than sent", Done(ReadPayload(kRead, "ab"))},
        {"no quote", Done("0x10" + sixteen)},
        {"nothing at all", Done(ReadPayload(0, ""))},
        {"length not hexadecimal", "0xzz12 done"},
        {"length below its own field", "0x0003"},
        {"length above the capacity", "0xffff done"},
    };
    for (const auto& [what, reply] : cases) {
        const FakeServer server(mHost, 1,
                                Scripted("0x400", [reply = reply](FakeConnection& connection, const std::string&) {
                                    connection.Send(reply);
                                }));
        EXPECT_EQ(ReadThrough(server), RR_FAILED) << what;
        Close();
    }
}

TEST_F(NafsFakeServerTest, AReadComesInOverSeveralReplies) {
    const std::string bytes = "0123456789abcdef";
    const FakeServer server(mHost, 1, Scripted("0x400", [bytes](FakeConnection& connection, const std::string& cmd) {
                                // Five bytes a reply, from the offset asked.
                                const std::size_t offset = std::stoul(cmd.substr(cmd.rfind("0x")), nullptr, 16);
                                const std::string part = bytes.substr(offset, 5);
                                connection.Send(Done(ReadPayload(static_cast<std::uint32_t>(part.size()), part)));
                            }));
    ASSERT_EQ(ReadThrough(server), RR_DONE);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mBuffer.bytes), kRead), bytes);
}

TEST_F(NafsFakeServerTest, AServerThatDisconnectsMidReadFailsIt) {
    const FakeServer server(mHost, 1, [](FakeConnection& connection, int) {
        connection.ReadCommand();
        connection.Send(Done("0x400"));
        connection.ReadCommand();
        connection.Send(Done(Hex(kFileSize)));
        connection.ReadCommand();
        connection.Send(Done(ReadPayload(kRead, "0123456789abcdef")).substr(0, 20));
    });
    EXPECT_EQ(ReadThrough(server), RR_FAILED);
    EXPECT_EQ(GetStatus(), FS_NO_FILE) << "the file is forgotten";
}

TEST_F(NafsFakeServerTest, AServerThatGoesSilentTimesTheReadOut) {
    const FakeServer server(
        mHost, 1, Scripted("0x400", [](FakeConnection& connection, const std::string&) { connection.ReadCommand(); }));
    ASSERT_TRUE(Open(Path(server).c_str()));
    const FastClock clock;
    ReadRequest request;
    ASSERT_TRUE(request.Setup(mBuffer.bytes, kRead, 0));
    ASSERT_TRUE(AddReadRequest(&request, 0));
    for (int frame = 0; frame < 10000 && request.state == RR_QUEUED; ++frame) {
        tscore_File_Update();
    }
    EXPECT_EQ(request.state, RR_FAILED);
}

TEST_F(NafsFakeServerTest, ReadsOfNothingTalkToNobody) {
    FakeServer server(mHost, 1, Scripted("0x400", [](FakeConnection&, const std::string&) {}));
    std::uint32_t size = 0;
    ASSERT_TRUE(mDevice->Open(DevicePath(server).c_str(), &size));
    EXPECT_EQ(size, kFileSize);
    EXPECT_TRUE(mDevice->StartRead(nullptr, mBuffer.bytes, 0, 0, 0, 0, 0));
    EXPECT_TRUE(mDevice->IsReadDone());
    EXPECT_TRUE(mDevice->GetReadResult());
    EXPECT_TRUE(mDevice->StartRead(nullptr, mBuffer.bytes, kRead, kFileSize, 0, 0, 0)) << "past the end";
    EXPECT_TRUE(mDevice->IsReadDone());
    EXPECT_TRUE(mDevice->GetReadResult());
    EXPECT_FALSE(mDevice->StartRead(nullptr, nullptr, kRead, 0, 0, 0, 0));
    mDevice->Close();
    const std::vector<std::string> commands = server.Commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_NE(commands[0].find("capacity;"), std::string::npos);
    EXPECT_NE(commands[1].find("filesize \"public\" \"\" \"f.bin\";"), std::string::npos);
}

TEST_F(NafsFakeServerTest, ASaveIsWrittenInChunksThatFitTheCapacity) {
    FakeServer server(mHost, 1, Scripted("0x400", [](FakeConnection& connection, const std::string& command) {
                          connection.Send(StartsWith(command, "rmfile ") ? "0x000b fail" : Done(""));
                      }));
    const std::string bytes(1000, 'b');
    ASSERT_TRUE(Save(Path(server).c_str(), bytes.data(), 1000));
    const std::vector<std::string> commands = server.Commands();
    ASSERT_EQ(commands.size(), 6u);
    EXPECT_NE(commands[1].find("rmfile \"public\" \"\" \"f.bin\";"), std::string::npos);
    EXPECT_NE(commands[2].find("createfile \"public\" \"\" \"f.bin\";"), std::string::npos);
    const std::uint32_t offsets[] = {0, 448, 896};
    const std::uint32_t chunks[] = {448, 448, 104};
    for (int i = 0; i < 3; ++i) {
        const std::string head = "writefile \"public\" \"\" \"f.bin\" " + Hex(offsets[i]) + " \"";
        const std::string& record = commands[3 + i];
        EXPECT_NE(record.find(head.substr(0, 60)), std::string::npos) << record;
        EXPECT_EQ(LengthOf(record), head.size() + 2 * chunks[i] + 2) << "chunk " << i;
    }
}

TEST_F(NafsFakeServerTest, LongNamesLeaveRoomForTheirWriteCommands) {
    FakeServer server(
        mHost, 1, Scripted("0x400", [](FakeConnection& connection, const std::string&) { connection.Send(Done("")); }));
    const std::string field(63, 'n');
    const std::string file(255, 'p');
    // Longer than the file service expands: given to the device itself.
    const std::string path = "," + std::to_string(server.Port()) + "," + field + "," + field + "," + file;
    const std::string bytes(1000, 'b');
    ASSERT_TRUE(mDevice->Save(path.c_str(), bytes.data(), 1000));
    // Each chunk follows the last, so its command's length tells its size.
    std::uint32_t position = 0;
    for (const std::string& record : server.Commands()) {
        EXPECT_LT(LengthOf(record), 1024u) << record;
        if (StartsWith(record.substr(record.find(' ') + 1), "writefile ")) {
            const std::string head =
                "writefile \"" + field + "\" \"" + field + "\" \"" + file + "\" " + Hex(position) + " \"";
            const std::uint32_t chunk = (LengthOf(record) - static_cast<std::uint32_t>(head.size()) - 2) / 2;
            EXPECT_LT(chunk, 448u);
            position += chunk;
        }
    }
    EXPECT_EQ(position, 1000u);
}

TEST_F(NafsFakeServerTest, LoadReadsTextRepliesAndFreesItsBlockOnFailure) {
    const std::string bytes(kFileSize, 'L');
    FakeServer good(mHost, 1, Scripted("0x400", [bytes](FakeConnection& connection, const std::string& command) {
                        // At most 0x40 bytes a reply, as two lower-case digits each.
                        const std::size_t offset = std::stoul(command.substr(command.rfind("0x")), nullptr, 16);
                        const std::string part = bytes.substr(offset, 0x40);
                        std::string digits;
                        for (const char c : part) {
                            char pair[3];
                            std::snprintf(pair, sizeof(pair), "%02x", static_cast<unsigned char>(c));
                            digits += pair;
                        }
                        connection.Send(Done(ReadPayload(static_cast<std::uint32_t>(part.size()), digits)));
                    }));
    void* block = nullptr;
    std::uint32_t size = 0;
    ASSERT_TRUE(Load(Path(good).c_str(), &block, &size));
    ASSERT_EQ(size, kFileSize);
    EXPECT_EQ(std::string(static_cast<const char*>(block), size), bytes);
    ts::mem::Free(block);
    EXPECT_EQ(good.Commands().size(), 2u + kFileSize / 0x40);

    ts::mem::EnableProfiling();
    const std::size_t before = ts::mem::GetAllocNb();
    for (const std::string& reply : {Done(ReadPayload(0, "")), Done(ReadPayload(2, "zz00")),
                                     Done(ReadPayload(kFileSize + 1, std::string(2 * kFileSize + 2, '0')))}) {
        const FakeServer bad(mHost, 1, Scripted("0x400", [reply](FakeConnection& connection, const std::string&) {
                                 connection.Send(reply);
                             }));
        block = nullptr;
        EXPECT_FALSE(Load(Path(bad).c_str(), &block, &size)) << reply;
        EXPECT_EQ(block, nullptr);
        EXPECT_EQ(ts::mem::GetAllocNb(), before) << "the block is freed again";
    }
}
