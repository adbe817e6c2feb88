#pragma once
// Test controls of the sound layer: which output the next device uses, the virtual clock that
// mixes only when told and keeps what it mixed, and injected faults.

#include "win32/ComTypes.h"

#include <cstdint>
#include <vector>

namespace dsound8 {

enum class Output {
    Automatic, // SDL audio, or the silent clock when no device opens
    Silent,    // no audio device: the silent clock
    Virtual,   // the virtual clock
};

// Applies to the devices made afterwards; Automatic at start.
void SetOutput(Output output, std::uint32_t virtualRate = 44100);
// What the current device plays through; Automatic when there is no device.
Output GetActiveOutput();
// The output rate of the current device; 0 when there is none.
std::uint32_t GetOutputRate();

// Mixes that many stereo frames on the virtual clock, appending them to the kept output.
void AdvanceVirtualClock(std::uint32_t frames);
// Interleaved left, right samples mixed since the last call.
std::vector<std::int16_t> TakeVirtualOutput();

// The next CreateSoundBuffer calls fail with that result; DS_OK clears it.
void InjectCreateBufferFailure(HRESULT result);
// The next DirectSoundCreate8 calls fail with that result; DS_OK clears it.
void InjectCreateDeviceFailure(HRESULT result);

// Clears every setting above.
void ResetTestState();

} // namespace dsound8
