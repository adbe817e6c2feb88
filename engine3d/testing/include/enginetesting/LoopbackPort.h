#pragma once
// A loopback port for a test's server: bound once by the core's network and let go, so that
// nothing listens on it at the moment. The network module must be started.

#include <cstdint>

namespace tstest {

std::uint16_t FreeLoopbackPort();

} // namespace tstest
