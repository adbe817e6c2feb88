#pragma once
// The settings the test hooks leave for the devices and buffers made afterwards.

#include "dsound8/TestHooks.h"

namespace dsound8 {

struct TestState {
    Output output = Output::Automatic;
    std::uint32_t virtualRate = 44100;
    HRESULT createBufferFailure = S_OK;
    HRESULT createDeviceFailure = S_OK;
};

TestState& GetTestState();

} // namespace dsound8
