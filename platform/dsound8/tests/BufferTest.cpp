/*
 * Checks buffers through the public DirectSound interface, on the fixture's virtual clock. A
 * typical test fills a buffer, plays it, runs an exact number of output frames and compares the
 * mixed samples or the cursors with values worked out by hand. Nothing is mixed between runs, so
 * status, position and levels can be examined or changed at a known frame. Cursors are in bytes,
 * so a mono frame counts as 2.
 */
#include "SoundFixture.h"

#include <cstring>

namespace {

// Keeps the even entries of the interleaved mix. A mono buffer at pan 0 plays alike on both sides,
// so one side is enough to compare.
std::vector<std::int16_t> Left(const std::vector<std::int16_t>& mixed) {
    std::vector<std::int16_t> left;
    for (std::size_t i = 0; i < mixed.size(); i += 2) {
        left.push_back(mixed[i]);
    }
    return left;
}

// Each row departs from a good description in one respect, or shows that a near neighbour is
// accepted. 402 bytes of 16-bit stereo is 100.5 frames of 4 bytes, hence the refusal. A refused
// call must also leave the pointer null.
TEST_F(SoundTest, CreationRefusesBadDescriptions) {
    struct Case {
        const char* what;
        WORD channels;
        DWORD rate;
        DWORD bytes;
        DWORD flags;
        WORD bits;
        HRESULT expected;
    };
    const Case cases[] = {
        {"mono", 1, 22050, 400, kFlags, 16, DS_OK},
        {"stereo", 2, 44100, 400, kFlags, 16, DS_OK},
        {"rate 0", 1, 0, 400, kFlags, 16, DSERR_BADFORMAT},
        {"8 bits", 1, 22050, 400, kFlags, 8, DSERR_BADFORMAT},
        {"size 0", 1, 22050, 0, kFlags, 16, DSERR_INVALIDPARAM},
        {"half a frame", 2, 22050, 402, kFlags, 16, DSERR_INVALIDPARAM},
        {"primary", 1, 22050, 400, DSBCAPS_PRIMARYBUFFER, 16, DSERR_INVALIDPARAM},
        {"3D stereo", 2, 22050, 400, DSBCAPS_CTRL3D, 16, DSERR_INVALIDPARAM},
        {"3D mono", 1, 22050, 400, DSBCAPS_CTRL3D, 16, DS_OK},
    };
    for (const Case& c : cases) {
        WAVEFORMATEX format = Format(c.channels, c.rate);
        format.wBitsPerSample = c.bits;
        const DSBUFFERDESC desc = Desc(&format, c.bytes, c.flags);
        IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(mDevice->CreateSoundBuffer(&desc, &buffer, nullptr), c.expected) << c.what;
        EXPECT_EQ(buffer != nullptr, c.expected == DS_OK) << c.what;
        if (buffer != nullptr) {
            buffer->Release();
        }
    }
    WAVEFORMATEX format = Format(1, 22050);
    const DSBUFFERDESC desc = Desc(&format, 400);
    IDirectSoundBuffer* buffer = nullptr;
    // The outer object only has to be a non-null pointer here, so the address of the format
    // serves.
    EXPECT_EQ(mDevice->CreateSoundBuffer(&desc, &buffer, reinterpret_cast<IUnknown*>(&format)), DSERR_NOAGGREGATION);
    // The failure stays set for later calls until the fixture's TearDown resets the test state.
    // The description is a good one, so the error can come only from the injection.
    dsound8::InjectCreateBufferFailure(DSERR_OUTOFMEMORY);
    EXPECT_EQ(mDevice->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_OUTOFMEMORY);
    EXPECT_EQ(buffer, nullptr);
}

TEST_F(SoundTest, DeviceAnswersTheEngineStartCalls) {
    DSCAPS caps = {};
    // dwSize is still 0 here; the caller has to fill it in before the call is accepted.
    EXPECT_EQ(mDevice->GetCaps(&caps), DSERR_INVALIDPARAM);
    caps.dwSize = sizeof(DSCAPS);
    EXPECT_EQ(mDevice->GetCaps(&caps), DS_OK);
    DWORD speakers = 0;
    EXPECT_EQ(mDevice->GetSpeakerConfig(&speakers), DS_OK);
    // The low byte holds the speaker configuration; the mask drops the geometry kept in higher
    // bits.
    EXPECT_EQ(speakers & 0xFF, DSSPEAKER_STEREO);
    EXPECT_EQ(mDevice->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DSERR_INVALIDPARAM);
    IDirectSound8* second = nullptr;
    // The fixture's device is still alive, and a second one is refused while it exists.
    EXPECT_EQ(DirectSoundCreate8(nullptr, &second, nullptr), DSERR_ALLOCATED);
    EXPECT_EQ(dsound8::GetActiveOutput(), dsound8::Output::Virtual);
    EXPECT_EQ(dsound8::GetOutputRate(), kRate);
}

// The buffer runs at the output rate, so each output frame lands exactly on one sample and the
// comparison can be exact. Of the 400 frames run, the first 300 carry the ramp and the last 100
// are silence.
TEST_F(SoundTest, OneShotPlaysItsSamplesThenStopsAtItsStart) {
    const std::vector<std::int16_t> samples = Ramp(300);
    IDirectSoundBuffer* const buffer = MakeBuffer(samples);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    DWORD status = 0;
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, DSBSTATUS_PLAYING);

    const std::vector<std::int16_t> mixed = Run(400);
    std::vector<std::int16_t> expected = samples;
    expected.resize(400, 0);
    EXPECT_EQ(Left(mixed), expected);
    EXPECT_EQ(mixed[1], samples[0]); // pan 0 plays both sides at full level
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, 0u);
    // Both start at 1, so reading 0 proves that the call wrote them.
    DWORD play = 1;
    DWORD write = 1;
    ASSERT_EQ(buffer->GetCurrentPosition(&play, &write), DS_OK);
    EXPECT_EQ(play, 0u);
    EXPECT_EQ(write, 0u);
    buffer->Release();
}

// 250 frames over a 100-frame loop make two full passes and a half, which leaves the play cursor
// at frame 50, or byte 100. Playing again after Stop must go on from sample 50, not from the
// start.
TEST_F(SoundTest, LoopingWrapsAndStopKeepsThePosition) {
    const std::vector<std::int16_t> samples = Ramp(100);
    IDirectSoundBuffer* const buffer = MakeBuffer(samples);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    const std::vector<std::int16_t> left = Left(Run(250));
    for (std::size_t i = 0; i < left.size(); ++i) {
        ASSERT_EQ(left[i], samples[i % 100]) << i;
    }
    DWORD status = 0;
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);

    DWORD play = 0;
    DWORD write = 0;
    ASSERT_EQ(buffer->GetCurrentPosition(&play, &write), DS_OK);
    EXPECT_EQ(play, 50u * 2);
    EXPECT_EQ(write % 2, 0u);
    EXPECT_NE(write, play); // the write cursor runs ahead while playing

    ASSERT_EQ(buffer->Stop(), DS_OK);
    // A stopped voice adds nothing, yet the clock still yields ten frames of zeros.
    EXPECT_EQ(Left(Run(10)), std::vector<std::int16_t>(10, 0));
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(Left(Run(1))[0], samples[50]);
    buffer->Release();
}

// A gain is 10^(level / 2000), and pan lowers only the side it moves away from. Volume -2000 with
// pan 2000 gives 0.1 * 0.1 = 0.01 on the left and 0.1 on the right. -10000 is exact silence, not
// merely a very small gain.
TEST_F(SoundTest, VolumeAndPanFollowTheDecibelLaw) {
    struct Case {
        LONG volume;
        LONG pan;
        double left;
        double right;
    };
    const Case cases[] = {
        {0, 0, 1.0, 1.0},      {-2000, 0, 0.1, 0.1},     {-600, 0, 0.501, 0.501}, {0, 2000, 0.1, 1.0},
        {0, -4000, 1.0, 0.01}, {-2000, 2000, 0.01, 0.1}, {0, 10000, 0.0, 1.0},    {-10000, 0, 0.0, 0.0},
    };
    // A constant signal played in a loop gives the same input in each frame, so a case depends
    // only on its own levels. The tolerance of 10 in 10000 covers the rounded factors in the
    // table.
    const std::vector<std::int16_t> samples(1000, 10000);
    // No pan control among the creation flags: the pan still applies.
    IDirectSoundBuffer* const buffer = MakeBuffer(samples);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    for (const Case& c : cases) {
        ASSERT_EQ(buffer->SetVolume(c.volume), DS_OK);
        ASSERT_EQ(buffer->SetPan(c.pan), DS_OK);
        const std::vector<std::int16_t> mixed = Run(1);
        EXPECT_NEAR(mixed[0], 10000 * c.left, 10) << c.volume << " " << c.pan;
        EXPECT_NEAR(mixed[1], 10000 * c.right, 10) << c.volume << " " << c.pan;
    }
    // Volume can only attenuate, so anything above 0 is out of range; pan ends at 10000 on either
    // side.
    EXPECT_EQ(buffer->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetPan(10001), DSERR_INVALIDPARAM);
    buffer->Release();

    // Without their control flags volume and frequency are refused, even when the frequency asked
    // for is the one already in use. Pan is accepted all the same.
    IDirectSoundBuffer* const fixed = MakeBuffer(samples, 1, kRate, DSBCAPS_GETCURRENTPOSITION2);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->SetVolume(-100), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(fixed->SetFrequency(kRate), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(fixed->SetPan(-100), DS_OK);
    fixed->Release();
}

// The first frame adds up to 20000 - 1000 = 19000. The second would be 40000 and is clamped to
// 32767 rather than wrapping negative. The stereo buffer has only two frames, so the third holds
// the mono one alone.
TEST_F(SoundTest, MixedBuffersAddAndClamp) {
    IDirectSoundBuffer* const first = MakeBuffer(std::vector<std::int16_t>(10, 20000));
    IDirectSoundBuffer* const second = MakeBuffer(std::vector<std::int16_t>{-1000, -1000, 20000, 20000}, 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(first->Play(0, 0, 0), DS_OK);
    ASSERT_EQ(second->Play(0, 0, 0), DS_OK);
    const std::vector<std::int16_t> mixed = Run(3);
    EXPECT_EQ(mixed, (std::vector<std::int16_t>{19000, 19000, 32767, 32767, 20000, 20000}));
    first->Release();
    second->Release();
}

// Positions carry over between the rate changes. Four output frames at half rate move 2 source
// frames, 100 at double rate move 200 more, and two at the original rate move 1, which ends at
// frame 203.
TEST_F(SoundTest, FrequencySetsThePlayingRate) {
    const std::vector<std::int16_t> samples = Ramp(400);
    IDirectSoundBuffer* const buffer = MakeBuffer(samples, 1, kRate / 2);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    // Half the output rate: every other output frame lies halfway between two samples.
    const std::vector<std::int16_t> slow = Left(Run(4));
    EXPECT_EQ(slow, (std::vector<std::int16_t>{100, 150, 200, 250}));

    ASSERT_EQ(buffer->SetFrequency(kRate * 2), DS_OK);
    Run(100);
    DWORD play = 0;
    ASSERT_EQ(buffer->GetCurrentPosition(&play, nullptr), DS_OK);
    EXPECT_EQ(play, (2u + 200u) * 2);
    // 50 Hz is below DirectSound's minimum, and the refusal must leave the current rate alone.
    EXPECT_EQ(buffer->SetFrequency(50), DSERR_INVALIDPARAM);
    ASSERT_EQ(buffer->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
    Run(2);
    ASSERT_EQ(buffer->GetCurrentPosition(&play, nullptr), DS_OK);
    EXPECT_EQ(play, (203u) * 2);
    buffer->Release();
}

// The buffer has 16 bytes, so 8 bytes from offset 12 split into 4 up to the end and 4 from the
// start. Samples 6 and 7 become 7 and 8, and samples 0 and 1 become 1 and 2.
TEST_F(SoundTest, LockSplitsAtTheWrapAndShowsAfterUnlock) {
    IDirectSoundBuffer* const buffer = MakeBuffer(std::vector<std::int16_t>(8, 0));
    ASSERT_NE(buffer, nullptr);
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0;
    DWORD secondBytes = 0;
    ASSERT_EQ(buffer->Lock(12, 8, &first, &firstBytes, &second, &secondBytes, 0), DS_OK);
    EXPECT_EQ(firstBytes, 4u);
    EXPECT_EQ(secondBytes, 4u);
    const std::int16_t tail[] = {7, 8};
    const std::int16_t head[] = {1, 2};
    std::memcpy(first, tail, sizeof(tail));
    std::memcpy(second, head, sizeof(head));
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Left(Run(1)), (std::vector<std::int16_t>{0})); // not yet unlocked
    ASSERT_EQ(buffer->Unlock(first, firstBytes, second, secondBytes), DS_OK);
    // The run before Unlock already consumed frame 0 as silence, so the new value 1 is never heard
    // and playback goes on with 2.
    EXPECT_EQ(Left(Run(7)), (std::vector<std::int16_t>{2, 0, 0, 0, 0, 7, 8}));

    // A region that does not wrap must clear the second pointer and size, which still hold values
    // from the first lock.
    ASSERT_EQ(buffer->Lock(4, 4, &first, &firstBytes, &second, &secondBytes, 0), DS_OK);
    EXPECT_EQ(firstBytes, 4u);
    EXPECT_EQ(secondBytes, 0u);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(buffer->Unlock(first, firstBytes, nullptr, 0), DS_OK);
    // Offset 16 is one past the last byte. The next call wraps but gives no place for the second
    // part, so it is refused too.
    EXPECT_EQ(buffer->Lock(16, 4, &first, &firstBytes, &second, &secondBytes, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Lock(12, 8, &first, &firstBytes, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    // Unlock accepts only regions inside the buffer's own staging copy.
    std::int16_t outside = 0;
    EXPECT_EQ(buffer->Unlock(&outside, 2, nullptr, 0), DSERR_INVALIDPARAM);
    buffer->Release();
}

// The source sits one unit to the right, so the whole signal goes to the right side and none to
// the left. Plain pan is refused on a 3D buffer, where the position decides the balance.
TEST_F(SoundTest, ThreeDInterfaceOnlyWithThreeDControl) {
    const std::vector<std::int16_t> samples(100, 10000);
    IDirectSoundBuffer* const plain = MakeBuffer(samples);
    IDirectSoundBuffer* const spatial = MakeBuffer(samples, 1, kRate, kFlags | DSBCAPS_CTRL3D);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(spatial, nullptr);
    void* object = nullptr;
    EXPECT_EQ(plain->QueryInterface(IID_IDirectSound3DBuffer, &object), DSERR_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    ASSERT_EQ(spatial->QueryInterface(IID_IDirectSound3DBuffer, &object), DS_OK);
    auto* const position = static_cast<IDirectSound3DBuffer*>(object);
    EXPECT_EQ(spatial->SetPan(100), DSERR_CONTROLUNAVAIL);
    ASSERT_EQ(position->SetPosition(1.0f, 0.0f, 0.0f, DS3D_IMMEDIATE), DS_OK);
    ASSERT_EQ(spatial->Play(0, 0, 0), DS_OK);
    const std::vector<std::int16_t> mixed = Run(1);
    EXPECT_EQ(mixed[0], 0);
    EXPECT_EQ(mixed[1], 10000);
    // Both interfaces share one reference count, so the buffer's own reference remains after this
    // release.
    EXPECT_EQ(position->Release(), 1u);
    plain->Release();
    spatial->Release();
}

} // namespace
