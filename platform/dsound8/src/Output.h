#pragma once
// Where a device's mixed sound goes: SDL's audio device, a silent clock, or the tests' virtual
// clock. Each output drives the mixer at its own pace.

#include "Mixer.h"
#include "dsound8/TestHooks.h"

#include <cstdint>
#include <memory>

namespace dsound8 {

class OutputSink {
public:
    virtual ~OutputSink() = default;
    virtual Output Kind() const = 0;
    // Brings the mixer up to the present; called with the mixer's lock held before every call
    // that reads or changes a buffer.
    virtual void CatchUp() {}
};

// The audio device's thread mixes; null when no device opens.
std::unique_ptr<OutputSink> OpenSdlOutput(Mixer& mixer);
// Mixes nothing, moving the voices on by the time passed on the system clock.
std::unique_ptr<OutputSink> MakeSilentOutput(Mixer& mixer);
// Mixes only on AdvanceVirtualClock.
std::unique_ptr<OutputSink> MakeVirtualOutput(Mixer& mixer);

// The preferred output rate of the SDL and silent outputs.
inline constexpr std::uint32_t kDeviceRate = 44100;

} // namespace dsound8
