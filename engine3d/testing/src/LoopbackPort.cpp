#include "enginetesting/LoopbackPort.h"

#include "core/TsCore_Net.h"

#include <gtest/gtest.h>

namespace tstest {

std::uint16_t FreeLoopbackPort() {
    const int handle = ts::net::Create(0);
    std::uint16_t port = 0;
    EXPECT_TRUE(ts::net::Bind(handle, 0, "127.0.0.1"));
    EXPECT_TRUE(ts::net::GetSockAddr(handle, nullptr, &port));
    ts::net::Destroy(handle);
    return port;
}

} // namespace tstest
