#include "kr_network/KR_NetworkManager.h"

#include "KR_Exception.h"
#include "kr_network/KR_SessionData.h"

#include "core/TsCore_Mem.h"
#include "core/TsCore_Net.h"
#include "core/TsCore_Param.h"
#include "enginetesting/CoreModules.h"
#include "enginetesting/LoopbackPort.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace Korrin;

namespace {

// Every socket is on 127.0.0.1 and every wait is bounded, so a fault fails a test instead of hanging it.
bool Eventually(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

int ConnectedClient(const std::uint16_t port) {
    const int handle = ts::net::Create(0);
    EXPECT_TRUE(ts::net::ConnectWait(handle, 0, "127.0.0.1", port));
    return handle;
}

void SendBytes(const int handle, const std::vector<std::uint8_t>& bytes) {
    ASSERT_TRUE(ts::net::SendAll(handle, 0, bytes.data(), static_cast<std::uint32_t>(bytes.size())));
}

class NetworkManagerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(core.Started());
        manager = KR_NetworkManager::getSingleton();
    }
    void TearDown() override { KR_NetworkManager::destroy_singleton(); }

    // Runs server steps until one accepts.
    KR_Session* Accept() {
        KR_Session* accepted = nullptr;
        Eventually([&] {
            bool flag = false;
            manager->update(flag, accepted);
            return flag;
        });
        return accepted;
    }

    // Runs steps until the session holds at least count unread bytes.
    bool ReceivedAtLeast(const KR_Session& session, const std::uint32_t count) {
        return Eventually([&] {
            Step();
            return session.get_rfifo_rest() >= count;
        });
    }

    void Step() {
        bool accepted = false;
        KR_Session* session = nullptr;
        manager->update(accepted, session);
    }

    KR_NetworkManager* manager = nullptr;
    const tstest::CoreModules core{tstest::CORE_MEM | tstest::CORE_NET};
};

} // namespace

TEST_F(NetworkManagerTest, ModeNoneTouchesNothing) {
    EXPECT_EQ(manager->get_mode(), E_MODE_NONE);
    EXPECT_EQ(manager->get_port(), 6901);
    bool accepted = true;
    KR_Session* session = nullptr;
    EXPECT_TRUE(manager->update(accepted, session));
    EXPECT_FALSE(accepted);
    EXPECT_EQ(manager->first(), nullptr);
    EXPECT_EQ(manager->next(), nullptr);
}

TEST_F(NetworkManagerTest, ServerAcceptsOneClientAStepAndExchangesBytes) {
    const std::uint16_t port = tstest::FreeLoopbackPort();
    ASSERT_TRUE(manager->make_listen("127.0.0.1", port, 4));
    EXPECT_EQ(manager->get_mode(), E_MODE_SERVER);
    EXPECT_TRUE(manager->make_listen("127.0.0.1", port, 4)) << "already listening";

    const int first = ConnectedClient(port);
    const int second = ConnectedClient(port);
    SendBytes(first, {0x20, 0x00, 0x78, 0x56, 0x34, 0x12});

    KR_Session* const one = Accept();
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(manager->get_number_of_players(), 1u) << "one connection a step";
    KR_Session* const two = Accept();
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(manager->get_number_of_players(), 2u);
    EXPECT_EQ(manager->first(), one);
    EXPECT_EQ(manager->next(), two);
    EXPECT_EQ(manager->next(), nullptr);

    // Which accepted session is which client: the first sent six bytes.
    ASSERT_TRUE(Eventually([&] {
        Step();
        return one->get_rfifo_rest() + two->get_rfifo_rest() >= 6;
    }));
    KR_Session* const fromFirst = one->get_rfifo_rest() > 0 ? one : two;
    KR_Session* const fromSecond = fromFirst == one ? two : one;
    EXPECT_EQ(fromFirst->get_rdata_uint16(0), 0x20);
    EXPECT_EQ(fromFirst->get_rdata_uint32(2), 0x12345678u);

    // A client that sent half a value makes its reader wait; the other session goes on.
    SendBytes(second, {0xCD});
    SendBytes(first, {0x01, 0x02});
    fromFirst->rfifo_skip(6);
    ASSERT_TRUE(ReceivedAtLeast(*fromFirst, 2));
    ASSERT_TRUE(ReceivedAtLeast(*fromSecond, 1));
    EXPECT_EQ(fromSecond->get_rdata_uint16(0), 0) << "half a value";
    EXPECT_EQ(fromFirst->get_rdata_uint16(0), 0x0201);
    SendBytes(second, {0xAB});
    ASSERT_TRUE(ReceivedAtLeast(*fromSecond, 2));
    EXPECT_EQ(fromSecond->get_rdata_uint16(0), 0xABCD);

    // Replies go out in the next step.
    for (KR_Session* const session : {fromFirst, fromSecond}) {
        ASSERT_TRUE(session->check_wdata_size(2));
        session->set_wdata_uint16(0, session == fromFirst ? 0x1111 : 0x2222);
        session->wdata_set(2);
    }
    Step();
    EXPECT_EQ(fromFirst->get_wdata_size(), 0u);
    std::uint8_t reply[2] = {};
    ASSERT_TRUE(ts::net::RecvAll(first, 0, reply, 2));
    EXPECT_EQ(reply[0], 0x11);
    ASSERT_TRUE(ts::net::RecvAll(second, 0, reply, 2));
    EXPECT_EQ(reply[0], 0x22);

    ts::net::Destroy(first);
    ts::net::Destroy(second);
}

TEST_F(NetworkManagerTest, APeerThatClosesEndsOnlyItsSession) {
    const std::uint16_t port = tstest::FreeLoopbackPort();
    ASSERT_TRUE(manager->make_listen("127.0.0.1", port, 4));
    const int leaving = ConnectedClient(port);
    KR_Session* const gone = Accept();
    const int staying = ConnectedClient(port);
    KR_Session* const kept = Accept();
    ASSERT_NE(gone, nullptr);
    ASSERT_NE(kept, nullptr);

    ts::net::Destroy(leaving);
    // The close shows either as a failed receive or, when the socket's state saw it first, as the end.
    ASSERT_TRUE(Eventually([&] { return !manager->recv_to_fifo(*gone) || gone->is_eof(); }));
    ASSERT_TRUE(gone->check_wdata_size(4));
    gone->wdata_set(4);
    Step();
    EXPECT_TRUE(gone->is_eof());
    EXPECT_EQ(gone->get_wdata_size(), 4u) << "a finished session is not sent from";
    EXPECT_FALSE(kept->is_eof());

    SendBytes(staying, {7});
    ASSERT_TRUE(ReceivedAtLeast(*kept, 1));
    EXPECT_EQ(kept->get_rdata_uint8(0), 7);

    manager->destroy_session(gone);
    EXPECT_EQ(manager->get_number_of_players(), 1u);
    manager->destroy_session(gone);
    EXPECT_EQ(manager->get_number_of_players(), 1u) << "an unlisted session is left alone";
    ts::net::Destroy(staying);
}

TEST_F(NetworkManagerTest, AFullReceiveQueueWaitsForItsReader) {
    const std::uint16_t port = tstest::FreeLoopbackPort();
    ASSERT_TRUE(manager->make_listen("127.0.0.1", port, 4));
    const int flooding = ConnectedClient(port);
    KR_Session* const full = Accept();
    const int quiet = ConnectedClient(port);
    KR_Session* const other = Accept();
    ASSERT_NE(full, nullptr);
    ASSERT_NE(other, nullptr);

    SendBytes(flooding, std::vector<std::uint8_t>(3000, 0x5A));
    ASSERT_TRUE(ReceivedAtLeast(*full, KR_Session::RDATA_MAX));
    Step();
    EXPECT_EQ(full->get_rdata_size(), KR_Session::RDATA_MAX) << "the rest waits in the socket";
    EXPECT_FALSE(full->is_eof());
    SendBytes(quiet, {1});
    ASSERT_TRUE(ReceivedAtLeast(*other, 1)) << "the other session goes on";

    full->rfifo_skip(KR_Session::RDATA_MAX);
    full->rfifo_flush();
    ASSERT_TRUE(ReceivedAtLeast(*full, 3000 - KR_Session::RDATA_MAX));
    EXPECT_EQ(full->get_rfifo_rest(), 3000 - KR_Session::RDATA_MAX);
    ts::net::Destroy(flooding);
    ts::net::Destroy(quiet);
}

TEST_F(NetworkManagerTest, ClosingTheListenSocketThenListeningAgain) {
    const std::uint16_t port = tstest::FreeLoopbackPort();
    ASSERT_TRUE(manager->make_listen("127.0.0.1", port, 4));
    manager->close_listen_socket();
    EXPECT_EQ(manager->get_mode(), E_MODE_SERVER);
    const int refused = ts::net::Create(0);
    EXPECT_FALSE(ts::net::ConnectWait(refused, 0, "127.0.0.1", port));
    ts::net::Destroy(refused);

    ASSERT_TRUE(manager->make_listen("127.0.0.1", port, 4));
    const int client = ConnectedClient(port);
    EXPECT_NE(Accept(), nullptr);
    ts::net::Destroy(client);

    manager->disconnect();
    EXPECT_EQ(manager->get_mode(), E_MODE_NONE);
    EXPECT_EQ(manager->get_number_of_players(), 1u) << "the game destroys the sessions";
}

TEST_F(NetworkManagerTest, ClientConnectsAndARefusedConnectIsReported) {
    const std::uint16_t free = tstest::FreeLoopbackPort();
    EXPECT_THROW(manager->connect_to("127.0.0.1", free), Korrin::Exception);
    EXPECT_EQ(manager->get_number_of_players(), 0u) << "no session for a refused connect";

    std::uint16_t port = 0;
    const int listener = ts::net::Create(0);
    ASSERT_TRUE(ts::net::Bind(listener, 0, "127.0.0.1"));
    ASSERT_TRUE(ts::net::Listen(listener, 4));
    ASSERT_TRUE(ts::net::GetSockAddr(listener, nullptr, &port));

    manager->set_mode(E_MODE_CLIENT);
    KR_Session* const server = manager->connect_to("127.0.0.1", port);
    ASSERT_NE(server, nullptr);
    int peer = -1;
    ASSERT_TRUE(Eventually([&] { return ts::net::IsAcceptPending(listener); }));
    ASSERT_TRUE(ts::net::Accept(listener, &peer));

    ASSERT_TRUE(server->check_wdata_size(2));
    server->set_wdata_uint16(0, 0x1234);
    server->wdata_set(2);
    Step();
    std::uint8_t bytes[2] = {};
    ASSERT_TRUE(ts::net::RecvAll(peer, 0, bytes, 2));
    EXPECT_EQ(bytes[0], 0x34);
    EXPECT_EQ(bytes[1], 0x12);
    SendBytes(peer, {0x99});
    ASSERT_TRUE(ReceivedAtLeast(*server, 1));
    EXPECT_EQ(server->get_rdata_uint8(0), 0x99);

    manager->disconnect();
    EXPECT_EQ(manager->get_mode(), E_MODE_NONE);
    ts::net::Destroy(peer);
    ts::net::Destroy(listener);
}

TEST_F(NetworkManagerTest, EverySessionsDataGoesWithItsSessionHoweverTheManagerEnds) {
    struct Counted : Korrin::KR_SessionData {
        explicit Counted(int& count) : destroyed(count) {}
        ~Counted() override { ++destroyed; }
        int& destroyed;
    };
    int destroyed = 0;
    for (int i = 0; i < 3; ++i) {
        manager->create_new_session(-1)->set_session_data(std::make_unique<Counted>(destroyed));
    }
    manager->destroy_session(manager->first());
    EXPECT_EQ(destroyed, 1);
    KR_NetworkManager::destroy_singleton();
    EXPECT_EQ(destroyed, 3) << "as when the program quits with clients connected";
    manager = KR_NetworkManager::getSingleton();
}
