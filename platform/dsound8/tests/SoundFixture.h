#pragma once
// A device on the virtual clock and helpers to make and fill mono or stereo buffers.

#include "dsound8/DirectSound.h"
#include "dsound8/TestHooks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

class SoundTest : public testing::Test {
protected:
    static constexpr std::uint32_t kRate = 8000;
    static constexpr DWORD kFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLVOLUME | DSBCAPS_GETCURRENTPOSITION2;

    void SetUp() override;
    void TearDown() override;

    static WAVEFORMATEX Format(WORD channels, DWORD rate);
    static DSBUFFERDESC Desc(WAVEFORMATEX* format, DWORD bytes, DWORD flags = kFlags);
    // A buffer holding the interleaved samples; null (with a test failure) when it cannot be made.
    IDirectSoundBuffer* MakeBuffer(const std::vector<std::int16_t>& samples, WORD channels = 1, DWORD rate = kRate,
                                   DWORD flags = kFlags);
    // Advances the clock and returns what was mixed, as interleaved left, right samples.
    static std::vector<std::int16_t> Run(std::uint32_t frames);

    IDirectSound8* mDevice = nullptr;
};

// The samples 1..count times the step.
std::vector<std::int16_t> Ramp(std::uint32_t count, std::int16_t step = 100);
