/*
 * Checks the outputs that run by themselves, in real time rather than on the virtual clock. A test
 * picks an output through the hooks or SDL's driver variable, creates a device and, where timing
 * matters, polls a short one-shot until it stops. The time limits are far longer than the sound,
 * so a slow machine does not fail the test.
 */
#include "dsound8/DirectSound.h"
#include "dsound8/TestHooks.h"
#include "testing/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// The address of a static gives a non-null handle that is no real window.
HWND FakeWindow() {
    static int window;
    return reinterpret_cast<HWND>(&window);
}

// A one-shot of that many seconds at 8 kHz on a new device, playing.
IDirectSoundBuffer* PlayOneShot(IDirectSound8* const device, const float seconds) {
    WAVEFORMATEX format = {WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
    // 8 kHz mono at 16 bits is 16000 bytes a second, so 0.05 s makes 800 bytes, or 400 frames.
    const DSBUFFERDESC desc = {
        sizeof(DSBUFFERDESC), DSBCAPS_CTRLVOLUME, static_cast<DWORD>(seconds * 16000), 0, &format, GUID_NULL};
    IDirectSoundBuffer* buffer = nullptr;
    EXPECT_EQ(device->SetCooperativeLevel(FakeWindow(), DSSCL_PRIORITY), DS_OK);
    EXPECT_EQ(device->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    if (buffer != nullptr) {
        EXPECT_EQ(buffer->Play(0, 0, 0), DS_OK);
    }
    return buffer;
}

bool StopsWithin(IDirectSoundBuffer* const buffer, const std::chrono::milliseconds limit) {
    const auto start = std::chrono::steady_clock::now();
    // Starting as playing makes the loop ask the buffer before success can be reported.
    DWORD status = DSBSTATUS_PLAYING;
    while (status != 0 && std::chrono::steady_clock::now() - start < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(buffer->GetStatus(&status), DS_OK);
    }
    return status == 0;
}

// The tests share a process: each leaves the chosen output and injected failures as it found them.
class SoundOutputTest : public testing::Test {
protected:
    void TearDown() override { dsound8::ResetTestState(); }
};

TEST_F(SoundOutputTest, SilentOutputKeepsTime) {
    dsound8::SetOutput(dsound8::Output::Silent);
    IDirectSound8* device = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &device, nullptr), DS_OK);
    EXPECT_EQ(dsound8::GetActiveOutput(), dsound8::Output::Silent);
    IDirectSoundBuffer* const buffer = PlayOneShot(device, 0.05f);
    ASSERT_NE(buffer, nullptr);
    DWORD status = 0;
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, DSBSTATUS_PLAYING);
    EXPECT_TRUE(StopsWithin(buffer, std::chrono::milliseconds(2000)));
    buffer->Release();
    EXPECT_EQ(device->Release(), 0u);
    // With the device gone the query falls back to Automatic, which shows that the last release
    // destroyed it.
    EXPECT_EQ(dsound8::GetActiveOutput(), dsound8::Output::Automatic);
}

TEST_F(SoundOutputTest, NoAudioDeviceFallsBackToTheSilentOutput) {
    // SDL cannot open a driver of this name, so creation still succeeds but on the silent output.
    const tstest::ScopedEnvironment noAudio("SDL_AUDIODRIVER", "no-such-driver");
    IDirectSound8* device = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &device, nullptr), DS_OK);
    EXPECT_EQ(dsound8::GetActiveOutput(), dsound8::Output::Silent);
    EXPECT_EQ(device->Release(), 0u);
}

TEST_F(SoundOutputTest, AudioThreadPlaysBuffersToTheirEnd) {
    // SDL's dummy driver consumes audio without any hardware.
    const tstest::ScopedEnvironment dummyAudio("SDL_AUDIODRIVER", "dummy");
    IDirectSound8* device = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &device, nullptr), DS_OK);
    EXPECT_EQ(dsound8::GetActiveOutput(), dsound8::Output::Automatic);
    IDirectSoundBuffer* const buffer = PlayOneShot(device, 0.05f);
    ASSERT_NE(buffer, nullptr);
    EXPECT_TRUE(StopsWithin(buffer, std::chrono::milliseconds(3000)));
    buffer->Release();
    EXPECT_EQ(device->Release(), 0u);
}

} // namespace

TEST_F(SoundOutputTest, InjectedCreationFailureRefusesTheDeviceUntilCleared) {
    dsound8::InjectCreateDeviceFailure(DSERR_NODRIVER);
    IDirectSound8* device = nullptr;
    EXPECT_EQ(DirectSoundCreate8(nullptr, &device, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(device, nullptr);
    // The second attempt shows that the failure is not used up by the first.
    EXPECT_EQ(DirectSoundCreate8(nullptr, &device, nullptr), DSERR_NODRIVER);
    dsound8::InjectCreateDeviceFailure(DS_OK);
    // The silent output keeps the last creation independent of the machine's audio.
    dsound8::SetOutput(dsound8::Output::Silent);
    ASSERT_EQ(DirectSoundCreate8(nullptr, &device, nullptr), DS_OK);
    EXPECT_EQ(dsound8::GetActiveOutput(), dsound8::Output::Silent);
    device->Release();
}
