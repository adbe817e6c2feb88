#include "Server.h"
#include "Responder.h"
#include "ShareTable.h"

#include "testing/TempFolder.h"
#include "winsock/Startup.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr std::chrono::milliseconds kIdle{1000};
// The server's own limit on sessions.
constexpr int kMaxSessions = 48;

class ServerTest : public testing::Test {
protected:
    void SetUp() override {
        winsock::WSADATA data{};
        ASSERT_EQ(winsock::WSAStartup(0x0202, &data), 0);
        std::string error;
        ASSERT_TRUE(mShares.Add("public", mFolder.Path(), error)) << error;
        ASSERT_TRUE(mServer.Listen({"127.0.0.1"}, 0, error)) << error;
    }
    void TearDown() override {
        for (const int client : mClients) {
            close(client);
        }
        winsock::WSACleanup();
    }

    int Connect() { return Connect(mServer); }
    int Connect(nafsd::Server& server) {
        const int client = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(server.Port());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        mClients.push_back(client);
        // Accepted now: a full listen backlog would make the next connect wait.
        server.Step(10);
        return client;
    }

    // Steps the server until the client has something to read or sees the end, for at most
    // limit; the bytes read, or "EOF".
    std::string Await(const int client, const std::chrono::milliseconds limit) { return Await(mServer, client, limit); }
    std::string Await(nafsd::Server& server, const int client, const std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            server.Step(20);
            pollfd wanted = {client, POLLIN, 0};
            if (poll(&wanted, 1, 0) == 1) {
                char bytes[256];
                const ssize_t got = recv(client, bytes, sizeof(bytes), 0);
                return got > 0 ? std::string(bytes, static_cast<std::size_t>(got)) : "EOF";
            }
        }
        return "";
    }

    // True once the server has ended the client's session.
    static bool Ended(const int client) {
        char byte;
        const ssize_t got = recv(client, &byte, 1, MSG_DONTWAIT);
        return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }

    tstest::TempFolder mFolder;
    nafsd::ShareTable mShares;
    nafsd::Responder mResponder{mShares, 1024};
    nafsd::Server mServer{mResponder, kIdle};
    std::vector<int> mClients;
};

} // namespace

TEST_F(ServerTest, IdleAndHalfSentSessionsTimeOut) {
    const int silent = Connect();
    const int halfSent = Connect();
    ASSERT_EQ(send(halfSent, "capac", 5, 0), 5);
    const int talking = Connect();
    ASSERT_EQ(send(talking, "capacity;", 9, 0), 9);
    EXPECT_EQ(Await(talking, kIdle / 2), "0x0010 done0x400") << "an active session is served";
    EXPECT_EQ(Await(silent, kIdle * 10), "EOF");
    EXPECT_EQ(Await(halfSent, kIdle * 10), "EOF");
}

TEST_F(ServerTest, IdleSessionsCannotLockOthersOut) {
    for (int i = 0; i < kMaxSessions; ++i) {
        Connect();
    }
    Await(mClients.back(), kIdle / 3);
    const int late = Connect();
    EXPECT_EQ(Await(late, kIdle * 10), mResponder.Fail("too many sessions")) << "refused while every place is taken";
    EXPECT_EQ(Await(late, kIdle * 10), "EOF");
    for (int i = 0; i < kMaxSessions; ++i) {
        EXPECT_EQ(Await(mClients[i], kIdle * 10), "EOF") << i;
    }
    const int next = Connect();
    ASSERT_EQ(send(next, "capacity;", 9, 0), 9);
    EXPECT_EQ(Await(next, kIdle * 10), "0x0010 done0x400");
}

// With the server's own idle time-out, 30 s, a client over the cap is told well before any idle
// session could end and free a place.
TEST_F(ServerTest, AClientOverTheCapIsAnsweredAtOnce) {
    nafsd::Server server(mResponder);
    std::string error;
    ASSERT_TRUE(server.Listen({"127.0.0.1"}, 0, error)) << error;
    for (int i = 0; i < kMaxSessions; ++i) {
        Connect(server);
    }
    const int late = Connect(server);
    EXPECT_EQ(Await(server, late, std::chrono::seconds(10)), mResponder.Fail("too many sessions"));
    EXPECT_EQ(Await(server, late, std::chrono::seconds(10)), "EOF");
    ASSERT_EQ(send(mClients.front(), "capacity;", 9, MSG_NOSIGNAL), 9);
    EXPECT_EQ(Await(server, mClients.front(), std::chrono::seconds(10)), "0x0010 done0x400") << "the others are served";
}

// Each client sends one byte of a command that never ends, well inside the idle time-out every
// time: the command's time runs from its first byte, so every place comes free again.
TEST_F(ServerTest, CommandsTricklingInByteByByteCannotLockOthersOut) {
    for (int i = 0; i < kMaxSessions; ++i) {
        Connect();
    }
    const auto end = std::chrono::steady_clock::now() + kIdle * 4;
    std::vector<bool> ended(kMaxSessions, false);
    while (std::chrono::steady_clock::now() < end && std::count(ended.begin(), ended.end(), false) > 0) {
        for (int i = 0; i < kMaxSessions; ++i) {
            ended[i] = ended[i] || Ended(mClients[i]);
            if (!ended[i]) {
                send(mClients[i], "x", 1, MSG_NOSIGNAL);
            }
        }
        for (const auto pause = std::chrono::steady_clock::now() + kIdle / 4;
             std::chrono::steady_clock::now() < pause;) {
            mServer.Step(20);
        }
    }
    EXPECT_EQ(std::count(ended.begin(), ended.end(), false), 0) << "sessions still open";
    const int next = Connect();
    ASSERT_EQ(send(next, "capacity;", 9, MSG_NOSIGNAL), 9);
    EXPECT_EQ(Await(next, kIdle * 10), "0x0010 done0x400");
}
