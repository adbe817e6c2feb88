#pragma once
// The engine's sockets started over a fresh memory service, with loopback helpers: every socket
// is on 127.0.0.1 and every wait is bounded, so a fault fails a test instead of hanging it.

#include "core/TsCore_Mem.h"
#include "core/TsCore_Net.h"
#include "core/TsCore_Param.h"
#include "enginetesting/CoreModules.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace nettest {

constexpr auto kWait = std::chrono::seconds(3);

class NetTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mCore.Started()); }

    const tstest::CoreModules mCore{tstest::CORE_MEM | tstest::CORE_NET};
};

// Polls the condition with short sleeps until it holds or the wait is over.
inline bool Eventually(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + kWait;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline bool ReachesState(const int handle, const int state) {
    return Eventually([&] { return ts::net::GetState(handle) == state; });
}

// A handle bound to the loopback address (a free port unless one is given), listening unless told.
inline int Bound(std::uint16_t* const port, const bool listening = true, const std::uint16_t wanted = 0) {
    const int handle = ts::net::Create(0);
    if (!ts::net::Bind(handle, wanted, "127.0.0.1") || (listening && !ts::net::Listen(handle, 4)) ||
        !ts::net::GetSockAddr(handle, nullptr, port)) {
        return -1;
    }
    return handle;
}

struct Pair {
    int client = -1;
    int server = -1;
};

inline Pair Connected(const int listener, const std::uint16_t port, const char* const host = "127.0.0.1") {
    Pair pair;
    const int client = ts::net::Create(0);
    if (!ts::net::Connect(client, host, port) || !ReachesState(client, ts::net::STATE_CONNECTED) ||
        !Eventually([&] { return ts::net::IsAcceptPending(listener); }) || !ts::net::Accept(listener, &pair.server)) {
        return pair;
    }
    pair.client = client;
    return pair;
}

} // namespace nettest
