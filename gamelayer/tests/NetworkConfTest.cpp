#include "kr_network/KR_NetworkManager.h"

#include "KR_Exception.h"

#include "core/TsCore_Mem.h"
#include "core/TsCore_Net.h"
#include "core/TsCore_Param.h"
#include "enginetesting/CoreModules.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace Korrin;

namespace {

class NetworkConfTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(core.Started()); }
    void TearDown() override { KR_NetworkManager::destroy_singleton(); }

    // A fresh manager that has read the text as its configuration.
    KR_NetworkManager* Parse(const std::string& text) {
        KR_NetworkManager::destroy_singleton();
        const std::string path = folder.Path("network.conf");
        std::ofstream(path, std::ios::binary) << text;
        KR_Session* session = nullptr;
        KR_NetworkManager::getSingleton()->parse_from_file(path.c_str(), session);
        return KR_NetworkManager::getSingleton();
    }

    tstest::TempFolder folder;
    const tstest::CoreModules core{tstest::CORE_MEM | tstest::CORE_NET};
};

} // namespace

TEST_F(NetworkConfTest, KeysCommentsAndBadLines) {
    struct Case {
        const char* text;
        const char* address;
        int port;
    };
    const std::string longLine(1500, 'x');
    const std::string longKey(128, 'k');
    const std::string longValue = "ip: " + std::string(128, '1');
    const Case cases[] = {
        {"ip: 10.0.0.1\nport: 7000\n", "10.0.0.1", 7000},
        {"ip:10.0.0.1\r\nport:\t 7001\r\n", "10.0.0.1", 7001},
        {"port: 7000abc", "", 7000},
        {"port: abc\n", "", 0},
        {"port: 70000\n", "", 6901},
        {"port: -1\n", "", 6901},
        {"port: 1\nport: 2\n", "", 2},
        {"// mode: bogus\n//port: 1\n\n   \n", "", 6901},
        {"ip:\nport 7000\n: 7000\n", "", 6901},
        {"ip: 1234567890123456789012345678901\n", "1234567890123456789012345678901", 6901},
        {"ip: 12345678901234567890123456789012\n", "", 6901},
        {"mode:\n", "", 6901},
        {"Port: 1\nip : 1.2.3.4\n", "", 6901},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.text);
        const KR_NetworkManager* const manager = Parse(each.text);
        EXPECT_EQ(manager->get_address(), each.address);
        EXPECT_EQ(manager->get_port(), each.port);
        EXPECT_EQ(manager->get_mode(), E_MODE_NONE);
    }
    for (const std::string& text : {longLine + "\nport: 5\n", longKey + ": 1\nport: 5\n", longValue + "\nport: 5\n"}) {
        const KR_NetworkManager* const manager = Parse(text);
        EXPECT_EQ(manager->get_address(), "");
        EXPECT_EQ(manager->get_port(), 5) << "reading goes on after a line over the limits";
    }
}

TEST_F(NetworkConfTest, WarningsNameTheFileAndTheLine) {
    testing::internal::CaptureStderr();
    Parse("port: 1\nport: 99999\n");
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("network.conf line 2"), std::string::npos) << out;
}

TEST_F(NetworkConfTest, BlankLinesAndCommentsAreSkippedSilently) {
    for (const char* const text :
         {"\nport: 7\n\n", "\r\nport: 7\r\n\r\n", " \t\nport: 7\n   \r\n", "// a note\nport: 7"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        testing::internal::CaptureStderr();
        EXPECT_EQ(Parse(text)->get_port(), 7);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

TEST_F(NetworkConfTest, FaultsThrow) {
    for (const char* const text : {"mode: Server\n", "mode: none\n", "mode: server \n"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Parse(text), Korrin::Exception);
    }
    KR_Session* session = nullptr;
    EXPECT_THROW(KR_NetworkManager::getSingleton()->parse_from_file(folder.Path("missing").c_str(), session),
                 Korrin::Exception);
}

TEST_F(NetworkConfTest, ServerModeListensAndAFailedListenThrows) {
    std::uint16_t port = 0;
    const int taken = ts::net::Create(0);
    ASSERT_TRUE(ts::net::Bind(taken, 0, "127.0.0.1"));
    ASSERT_TRUE(ts::net::Listen(taken, 4));
    ASSERT_TRUE(ts::net::GetSockAddr(taken, nullptr, &port));
    const std::string conf = "mode: server\nip: 127.0.0.1\nport: " + std::to_string(port) + "\n";
    EXPECT_THROW(Parse(conf), Korrin::Exception) << "the port is in use";
    ts::net::Destroy(taken);

    const KR_NetworkManager* const manager = Parse(conf);
    EXPECT_EQ(manager->get_mode(), E_MODE_SERVER);
    const int client = ts::net::Create(0);
    EXPECT_TRUE(ts::net::ConnectWait(client, 0, "127.0.0.1", port));
    ts::net::Destroy(client);
}

TEST_F(NetworkConfTest, ClientModeConnects) {
    std::uint16_t port = 0;
    const int listener = ts::net::Create(0);
    ASSERT_TRUE(ts::net::Bind(listener, 0, "127.0.0.1"));
    ASSERT_TRUE(ts::net::Listen(listener, 4));
    ASSERT_TRUE(ts::net::GetSockAddr(listener, nullptr, &port));

    KR_NetworkManager::destroy_singleton();
    const std::string path = folder.Path("network.conf");
    std::ofstream(path) << "mode: client\nport: " << port << "\n";
    KR_Session* session = nullptr;
    KR_NetworkManager::getSingleton()->parse_from_file(path.c_str(), session);
    ASSERT_NE(session, nullptr) << "an empty address is this machine";
    EXPECT_EQ(KR_NetworkManager::getSingleton()->get_mode(), E_MODE_CLIENT);
    EXPECT_EQ(KR_NetworkManager::getSingleton()->get_sessions().front(), session);
    ts::net::Destroy(listener);
}
