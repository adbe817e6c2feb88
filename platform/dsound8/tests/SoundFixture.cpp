/*
 * Gives each test a fresh device on the virtual output, and helpers to describe, fill and play
 * buffers. MakeBuffer writes samples through Lock and Unlock as a game would, and Run advances the
 * clock and takes what was mixed.
 */
#include "SoundFixture.h"

#include <cstring>

namespace {

HWND FakeWindow() {
    static int window;
    return reinterpret_cast<HWND>(&window);
}

} // namespace

void SoundTest::SetUp() {
    // The output has to be chosen before the device is created, since the setting applies to
    // devices made afterwards.
    dsound8::SetOutput(dsound8::Output::Virtual, kRate);
    ASSERT_EQ(DirectSoundCreate8(nullptr, &mDevice, nullptr), DS_OK);
    ASSERT_EQ(mDevice->SetCooperativeLevel(FakeWindow(), DSSCL_PRIORITY), DS_OK);
}

void SoundTest::TearDown() {
    if (mDevice != nullptr) {
        // A device left alive would make the next test's creation fail as already allocated.
        EXPECT_EQ(mDevice->Release(), 0u);
    }
    dsound8::ResetTestState();
}

// Stereo at 8000 Hz gives a 4-byte frame and 32000 bytes a second.
WAVEFORMATEX SoundTest::Format(const WORD channels, const DWORD rate) {
    const auto align = static_cast<WORD>(channels * 2);
    return {WAVE_FORMAT_PCM, channels, rate, rate * align, align, 16, 0};
}

// Holds only the pointer, so the format must outlive the description's use.
DSBUFFERDESC SoundTest::Desc(WAVEFORMATEX* const format, const DWORD bytes, const DWORD flags) {
    return {sizeof(DSBUFFERDESC), flags, bytes, 0, format, GUID_NULL};
}

IDirectSoundBuffer* SoundTest::MakeBuffer(const std::vector<std::int16_t>& samples, const WORD channels,
                                          const DWORD rate, const DWORD flags) {
    WAVEFORMATEX format = Format(channels, rate);
    const auto bytes = static_cast<DWORD>(samples.size() * 2);
    const DSBUFFERDESC desc = Desc(&format, bytes, flags);
    IDirectSoundBuffer* buffer = nullptr;
    EXPECT_EQ(mDevice->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    if (buffer == nullptr) {
        return nullptr;
    }
    void* audio = nullptr;
    DWORD audioBytes = 0;
    // DSBLOCK_ENTIREBUFFER overrides the byte count of 0.
    EXPECT_EQ(buffer->Lock(0, 0, &audio, &audioBytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
    EXPECT_EQ(audioBytes, bytes);
    std::memcpy(audio, samples.data(), bytes);
    EXPECT_EQ(buffer->Unlock(audio, audioBytes, nullptr, 0), DS_OK);
    return buffer;
}

std::vector<std::int16_t> SoundTest::Run(const std::uint32_t frames) {
    dsound8::AdvanceVirtualClock(frames);
    return dsound8::TakeVirtualOutput();
}

// Starting at one step, not 0, sets the first sample apart from silence. With step 100, 327
// samples still fit in 16 bits.
std::vector<std::int16_t> Ramp(const std::uint32_t count, const std::int16_t step) {
    std::vector<std::int16_t> samples(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        samples[i] = static_cast<std::int16_t>((i + 1) * step);
    }
    return samples;
}
