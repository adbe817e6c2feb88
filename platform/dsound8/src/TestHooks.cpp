/*
 * Lets tests choose the output, inject creation failures and drive the virtual clock. Settings go
 * into one process-wide state, while the queries and clock calls work on the current device and
 * give a neutral answer when there is none.
 */
#include "dsound8/TestHooks.h"

#include "Device.h"
#include "TestState.h"
#include "VirtualOutput.h"

namespace dsound8 {

namespace {

// The kind is checked before the downcast, so a device on another output yields null instead of a
// wrong cast.
VirtualOutput* CurrentVirtualOutput() {
    Device* const device = Device::Current();
    return device != nullptr && device->Sink().Kind() == Output::Virtual ? static_cast<VirtualOutput*>(&device->Sink())
                                                                         : nullptr;
}

} // namespace

TestState& GetTestState() {
    static TestState state;
    return state;
}

void SetOutput(const Output output, const std::uint32_t virtualRate) {
    GetTestState().output = output;
    GetTestState().virtualRate = virtualRate;
}

Output GetActiveOutput() {
    Device* const device = Device::Current();
    return device != nullptr ? device->Sink().Kind() : Output::Automatic;
}

// 0 means that no device exists.
std::uint32_t GetOutputRate() {
    Device* const device = Device::Current();
    return device != nullptr ? device->GetMixer().OutputRate() : 0;
}

void AdvanceVirtualClock(const std::uint32_t frames) {
    VirtualOutput* const output = CurrentVirtualOutput();
    if (output != nullptr) {
        const std::lock_guard<std::mutex> lock(Device::Current()->GetMixer().Mutex());
        output->Advance(frames);
    }
}

std::vector<std::int16_t> TakeVirtualOutput() {
    VirtualOutput* const output = CurrentVirtualOutput();
    if (output == nullptr) {
        return {};
    }
    // Advance grows the same vector under this lock. Take moves the samples out, so the next run
    // starts from none.
    const std::lock_guard<std::mutex> lock(Device::Current()->GetMixer().Mutex());
    return output->Take();
}

void InjectCreateBufferFailure(const HRESULT result) {
    GetTestState().createBufferFailure = result;
}

void InjectCreateDeviceFailure(const HRESULT result) {
    GetTestState().createDeviceFailure = result;
}

void ResetTestState() {
    GetTestState() = TestState{};
}

} // namespace dsound8
