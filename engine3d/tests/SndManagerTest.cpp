/*
 * Exercises the sound manager's slots and channels from lock to shutdown, mostly by comparing the
 * mixed output with a separate decode of the same source. A test locks a sound into a slot, plays
 * the slot on a channel, then lets Play or Pump move things on, because loading, unlocking and
 * freeing are finished by later updates and not by the call that asks for them. Failures are
 * forced through a hook of the sound layer, a file parameter or a closed archive. Each test
 * releases its sounds at the end, and the fixture shuts the manager down.
 */
#include "SndManagerFixture.h"

#include "core/TsCore_MathFast.h"
#include "core/TsCore_Param.h"
#include "dsound8/Results.h"
#include "dsound8/TestHooks.h"
#include "managers/TsSndManager.h"
#include "resources/TsSound.h"
#include "resources/TsSoundVag.h"
#include "rscpack/VagEncoder.h"
#include "testing/ReportCapture.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace SndManager;

// A mono sound that is loaded whole, so one slot can play on many channels at once. Different
// seeds keep the sounds of one archive apart.
rscpack::SoundSource Loaded(const std::uint32_t count, const std::uint32_t seed = 1) {
    return SoundSourceOf(SoundTone(count, 1, seed), SndManagerTest::kRate, 1, false);
}

// A sound read in chunks through a ring while it plays. Its slot can play on one channel only, and
// a stereo one only on the stream channel.
rscpack::SoundSource Streamed(const std::uint32_t count, const std::uint32_t channels, const std::uint32_t seed) {
    return SoundSourceOf(SoundTone(count, channels, seed), SndManagerTest::kRate, channels, true);
}

TEST_F(SndManagerTest, InitNeedsAWindowAndReportsStereoSpeakers) {
    Start({});
    EXPECT_EQ(GetSpeakerMode(), 2);
    EXPECT_EQ(GetNbSounds(), 128);
    EXPECT_EQ(GetNbChannels(), 48);
    Shut();
    // Init has succeeded once by now, so the cleared window is the only thing changed before the
    // second try, which must fail with a single question.
    ASSERT_TRUE(ts::core::SetPointerParam(ts::core::PR_MAIN_WINDOW, 0));
    tstest::ReportCapture capture;
    EXPECT_FALSE(Init());
    EXPECT_EQ(capture.Questions(), 1);
}

// Follows one slot through loading, ready, unlocking, idle and unused. Unlocking and freeing each
// need a pump before the new state shows.
TEST_F(SndManagerTest, LoadedSoundGoesThroughTheSlotLifecycle) {
    const rscpack::SoundSource source = Loaded(1001);
    Start({SoundResourceOf("shot.snd", source)});
    TsSound* const sound = Sound("shot.snd");
    ASSERT_NE(sound, nullptr);
    const int slot = LockReady(sound);
    ASSERT_GE(slot, 0);
    ASSERT_EQ(SdGetState(slot), SD_READY);

    const int channel = ChPlay(SD_ANY, slot, 1.0f, 0.0f, 1.0f);
    ASSERT_EQ(channel, 0);
    EXPECT_TRUE(ChIsActive(channel));
    // 1100 frames outlast the 1001 samples, so the buffer stops within this call and an update
    // gets to retire the channel.
    const std::vector<std::int16_t> mixed = Play(1100);
    std::vector<std::int16_t> expected = WholeFramesDecoded(source);
    expected.resize(1001); // an odd count plays whole
    const std::vector<std::int16_t> left = Channel(mixed, 0);
    EXPECT_EQ(std::vector<std::int16_t>(left.begin(), left.begin() + 1001), expected);
    // At panning 0 and full level both sides carry the same unscaled samples, which is why the
    // decode can be compared exactly.
    EXPECT_EQ(Channel(mixed, 1), left);
    EXPECT_FALSE(ChIsActive(channel)); // retired once its buffer stopped

    ASSERT_TRUE(SdUnlock(slot));
    EXPECT_EQ(SdGetState(slot), SD_UNLOCKING);
    Pump();
    EXPECT_EQ(SdGetState(slot), SD_IDLE);
    ASSERT_TRUE(SdFree(slot));
    Pump();
    EXPECT_EQ(SdGetState(slot), SD_UNUSED);
    // SdAlloc(SD_ANY) hands out the first free slot, so getting the same number back shows that
    // the slot was really released.
    EXPECT_EQ(SdAlloc(SD_ANY), slot);
    sound->Release();
}

TEST_F(SndManagerTest, LoopedSoundKeepsPlayingAndPauseKeepsItsChannel) {
    // 280 samples are exactly 10 frames of 28, so the decode has no padding and the loop repeats
    // every 280 samples.
    rscpack::SoundSource source = Loaded(280);
    source.looped = true;
    Start({SoundResourceOf("loop.snd", source)});
    TsSound* const sound = Sound("loop.snd");
    const int slot = LockReady(sound);
    const int channel = ChPlay(5, slot, 1.0f, 0.0f, 1.0f);
    ASSERT_EQ(channel, 5);
    // 640 is a whole number of 64-frame steps, so exactly 640 samples come back and the later
    // position can be worked out from it.
    const std::vector<std::int16_t> left = Channel(Play(640), 0);
    const std::vector<std::int16_t> expected = WholeFramesDecoded(source);
    for (std::size_t i = 0; i < left.size(); ++i) {
        ASSERT_EQ(left[i], expected[i % 280]) << i;
    }
    EXPECT_TRUE(ChPause(channel));
    EXPECT_EQ(Channel(Play(64), 0), std::vector<std::int16_t>(64, 0));
    EXPECT_TRUE(ChIsActive(channel));
    EXPECT_TRUE(ChResume(channel));
    // The 64 silent frames did not move the play position. Playback goes on from sample 640, which
    // is 640 % 280 = 80 within the loop.
    EXPECT_EQ(Channel(Play(64), 0)[0], expected[640 % 280]);
    EXPECT_TRUE(ChStop(channel));
    EXPECT_FALSE(ChIsActive(channel));
    sound->Release();
}

// Fills the whole slot table, then frees one slot in the middle to show that a search finds it
// wherever it lies.
TEST_F(SndManagerTest, SlotsRunOutAndAFreedOneIsTheOnlyFreeSlot) {
    Start({SoundResourceOf("a.snd", Loaded(100))});
    TsSound* const sound = Sound("a.snd");
    // Slots come out in rising order from 0, which later lets a test name slot 0 after its first
    // lock.
    for (int i = 0; i < NB_SOUND_MAX; ++i) {
        ASSERT_EQ(SdAlloc(SD_ANY), i);
    }
    {
        // The capture ends with this block, so its question count covers the failed lock alone.
        tstest::ReportCapture capture;
        EXPECT_EQ(SdLock(SD_ANY, sound, 0.0f, 0.0f), -1);
        EXPECT_EQ(capture.Questions(), 1);
        EXPECT_NE(capture.Output().find("Not Enouth Sound buffer"), std::string::npos);
    }
    EXPECT_EQ(SdAlloc(7), -1); // already allocated
    ASSERT_TRUE(SdFree(77));
    Pump();
    EXPECT_EQ(SdGetState(77), SD_UNUSED);
    const int slot = LockReady(sound);
    EXPECT_EQ(slot, 77);
    EXPECT_EQ(SdGetState(77), SD_READY);
    tstest::ReportCapture capture;
    // Slot 77 is taken again by the lock above, so the table is full once more.
    EXPECT_EQ(SdAny(), -1);
    sound->Release();
}

// The lock itself still returns a slot when its buffer can't be created. The failure is logged at
// once, but the slot only becomes unused at the next update.
TEST_F(SndManagerTest, AFailedBufferCreationIsLoggedByNameAndFreesTheSlot) {
    Start({SoundResourceOf("a.snd", Loaded(100))});
    TsSound* const sound = Sound("a.snd");
    struct Case {
        HRESULT result;
        const char* log; // none for a result without a name
    };
    const Case cases[] = {
        {DSERR_OUTOFMEMORY, "DSound error: DSERR_OUTOFMEMORY\n"},
        {DSERR_BADFORMAT, "DSound error: DSERR_BADFORMAT\n"},
        {static_cast<HRESULT>(0x8878ABCDu), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        dsound8::InjectCreateBufferFailure(c.result);
        tstest::ReportCapture capture;
        const int slot = SdLock(SD_ANY, sound, 0.0f, 0.0f);
        ASSERT_GE(slot, 0);
        EXPECT_EQ(capture.Output(), c.log != nullptr ? c.log : "");
        // The injected result stays in force until it is replaced, so it is cleared here before
        // the next lock.
        dsound8::InjectCreateBufferFailure(DS_OK);
        Pump();
        EXPECT_EQ(SdGetState(slot), SD_UNUSED);
    }
    // Slot 0 being handed out shows that none of the failed locks kept a slot.
    EXPECT_EQ(LockReady(sound), 0);
    EXPECT_EQ(SdGetState(0), SD_READY);
    sound->Release();
}

// Walks through the limits on channels and streams in one sequence. The steps build on each other:
// channels filled early stay busy because nothing is pumped until the stereo stream has been
// stopped.
TEST_F(SndManagerTest, ChannelRules) {
    Start({SoundResourceOf("mono.snd", Loaded(5000)), SoundResourceOf("stereo.snd", Streamed(3000, 2, 2)),
           SoundResourceOf("other.snd", Streamed(3000, 2, 3)), SoundResourceOf("stream.snd", Streamed(3000, 1, 4))});
    TsSound* const mono = Sound("mono.snd");
    TsSound* const stereo = Sound("stereo.snd");
    TsSound* const other = Sound("other.snd");
    TsSound* const stream = Sound("stream.snd");
    const int monoSlot = LockReady(mono);
    const int stereoSlot = LockReady(stereo);
    const int streamSlot = LockReady(stream);
    ASSERT_GE(monoSlot, 0);
    ASSERT_GE(stereoSlot, 0);
    ASSERT_GE(streamSlot, 0);
    // A free channel is only looked for among 0 to 31. The channels above must be asked for by
    // number, as 40 and 41 are below.
    for (int channel = 0; channel < 32; ++channel) {
        ASSERT_EQ(ChPlay(SD_ANY, monoSlot, 1.0f, 0.0f, 1.0f), channel);
    }
    EXPECT_EQ(GetFreeChannel(), -1);
    EXPECT_EQ(ChPlay(SD_ANY, monoSlot, 1.0f, 0.0f, 1.0f), -1); // 32..47 are not picked
    EXPECT_EQ(ChPlay(40, monoSlot, 1.0f, 0.0f, 1.0f), 40);
    EXPECT_EQ(ChPlay(40, monoSlot, 1.0f, 0.0f, 1.0f), -1);  // busy
    EXPECT_EQ(ChPlay(49, monoSlot, 1.0f, 0.0f, 1.0f), -1);  // no such channel
    EXPECT_EQ(ChPlay(3, stereoSlot, 1.0f, 0.0f, 1.0f), -1); // stereo only on the stream channel
    // The stereo slot counts as taken from its lock on, even though it isn't playing yet.
    EXPECT_EQ(SdLock(SD_ANY, other, 0.0f, 0.0f), -1);       // one stereo stream at a time
    EXPECT_EQ(ChPlay(41, streamSlot, 1.0f, 0.0f, 1.0f), 41);
    EXPECT_EQ(ChPlay(42, streamSlot, 1.0f, 0.0f, 1.0f), -1); // a stream plays on one channel
    EXPECT_TRUE(StreamPlay(stereoSlot, 1.0f));
    EXPECT_TRUE(IsStreamActive());
    // The stereo stream has no panning, while the mono stream on channel 41 accepts it.
    EXPECT_FALSE(ChSetPanning(STREAM_CHANNEL, 1.0f));
    EXPECT_TRUE(StreamSetVolume(0.5f));
    EXPECT_TRUE(ChSetPanning(41, 1.0f));
    EXPECT_FALSE(ChSetPanning(45, 1.0f)); // not active
    EXPECT_FALSE(ChSetVolume(49, 1.0f));
    EXPECT_FALSE(ChIsActive(64));
    {
        tstest::ReportCapture capture;
        // A factor of 0 is refused and raises one question, where the other refused calls in this
        // test just return false or -1.
        EXPECT_FALSE(ChSetPitchFactor(40, 0.0f));
        EXPECT_EQ(capture.Questions(), 1);
    }
    EXPECT_TRUE(ChSetPitchFactor(40, 2.0f));
    EXPECT_TRUE(SdBreak(streamSlot));
    // Breaking out of a segment only makes sense for a stream, so a loaded sound refuses it.
    EXPECT_FALSE(SdBreak(monoSlot));
    EXPECT_TRUE(StreamStop());
    EXPECT_EQ(SdGetState(stereoSlot), SD_UNLOCKING); // a stopped stream is unlocked
    Pump();
    EXPECT_EQ(SdGetState(stereoSlot), SD_IDLE);
    EXPECT_EQ(SdLock(stereoSlot, stereo, 0.0f, 0.0f), stereoSlot); // the same slot locks again
    EXPECT_TRUE(SdUnlock(stereoSlot));                             // while its first read is in flight
    // The slot can't go idle until the pending read has ended, hence several pumps and not one.
    Pump(3);
    EXPECT_EQ(SdGetState(stereoSlot), SD_IDLE);
    EXPECT_GE(LockReady(other), 0); // the stereo stream is free again
    for (TsSound* const sound : {mono, stereo, other, stream}) {
        sound->Release();
    }
}

// Checks the two conversion functions on their own first, then the same laws as heard in the mix.
TEST_F(SndManagerTest, VolumeAndPanLaws) {
    struct Level {
        float level;
        std::int32_t volume;
    };
    // Volumes are hundredths of a decibel, 2000 * log10(level), held between -10000 and 0. A level
    // of 1e-9 would give -18000 and is cut to -10000; 0.5 gives about -602. That expected value
    // uses FastLog10 too, so its approximation error cancels out.
    const Level levels[] = {{0.0f, -10000},
                            {-1.0f, -10000},
                            {1.0f, 0},
                            {1e-9f, -10000},
                            {0.5f, static_cast<std::int32_t>(std::trunc(ts::math::FastLog10(0.5f) * 2000.0f))}};
    for (const Level& l : levels) {
        EXPECT_EQ(LevelToVolume(l.level), l.volume) << l.level;
    }
    struct Pan {
        float position;
        std::int32_t pan;
    };
    // Positions beyond 1 are held at the end, so 2.0 gives the same 10000 as 1.0. The law is
    // symmetric but not linear: halfway is 765, a cut of 7.65 dB on the other side.
    const Pan pans[] = {{0.0f, 0}, {1.0f, 10000}, {-1.0f, -10000}, {2.0f, 10000}, {0.5f, 765}, {-0.5f, -765}};
    for (const Pan& p : pans) {
        EXPECT_NEAR(PositionToPan(p.position), p.pan, 1) << p.position;
    }

    Start({SoundResourceOf("tone.snd", Loaded(4000))});
    TsSound* const sound = Sound("tone.snd");
    const int slot = LockReady(sound);
    const std::vector<std::int16_t> expected = WholeFramesDecoded(Loaded(4000));
    // Straight to the right: full level on the right, nothing on the left.
    const int right = ChPlay(0, slot, 2.0f, ts::math::kHalfPi, 1.0f);
    ASSERT_EQ(right, 0);
    std::vector<std::int16_t> mixed = Play(256);
    // The level of 2.0 does not amplify: the right side equals the decode sample for sample.
    EXPECT_EQ(Channel(mixed, 1), std::vector<std::int16_t>(expected.begin(), expected.begin() + 256));
    EXPECT_EQ(Channel(mixed, 0), std::vector<std::int16_t>(256, 0));
    // Behind the listener the sine is 0 again: centred.
    ASSERT_TRUE(ChSetPanning(right, ts::math::kPi));
    mixed = Play(64);
    EXPECT_EQ(Channel(mixed, 0), Channel(mixed, 1));
    // 256 frames have been played before this stretch, so its sample 10 is sample 266 of the
    // sound.
    EXPECT_EQ(Channel(mixed, 0)[10], expected[256 + 10]);
    SetMasterVolume(0.0f);
    // Muting by the master volume doesn't pause: these 64 frames are used up in silence, which
    // moves the position from 320 to 384.
    EXPECT_EQ(Channel(Play(64), 0), std::vector<std::int16_t>(64, 0));
    SetMasterVolume(1.0f);
    ASSERT_TRUE(ChSetVolume(right, 0.1f));
    mixed = Play(64);
    // A level of 0.1 is -2000, a tenth of the amplitude. The tolerance absorbs the rounding in the
    // conversion and the mix.
    EXPECT_NEAR(Channel(mixed, 0)[20], expected[384 + 20] * 0.1, 60);
    sound->Release();
}

TEST_F(SndManagerTest, StreamPlaysItsSegmentThenSilenceThenStops) {
    // Three rings and 100 samples more, 6148 in all, so the ring is refilled several times and the
    // end falls inside a frame. The decode is padded to 220 frames, 6160 samples.
    const std::uint32_t count = 3 * kRingSamples + 100;
    const rscpack::SoundSource source = Streamed(count, 1, 5);
    Start({SoundResourceOf("music.snd", source)});
    TsSound* const sound = Sound("music.snd");
    const int slot = LockReady(sound);
    ASSERT_EQ(SdGetState(slot), SD_READY);
    const int channel = ChPlay(SD_ANY, slot, 1.0f, 0.0f, 1.0f);
    ASSERT_EQ(channel, 0);
    std::vector<std::int16_t> left;
    // Each turn mixes 512 frames. The limit of 200 turns ends the loop even if the channel never
    // stops.
    for (int i = 0; i < 200 && ChIsActive(channel); ++i) {
        const std::vector<std::int16_t> part = Channel(Play(kStepFrames * 8), 0);
        left.insert(left.end(), part.begin(), part.end());
    }
    EXPECT_FALSE(ChIsActive(channel));
    const std::vector<std::int16_t> expected = WholeFramesDecoded(source);
    // The channel stops once the silence has covered the ring, right after the last samples.
    ASSERT_GT(left.size(), expected.size());
    EXPECT_EQ(std::vector<std::int16_t>(left.begin(), left.begin() + static_cast<long>(expected.size())), expected);
    for (std::size_t i = expected.size(); i < left.size(); ++i) {
        ASSERT_EQ(left[i], 0) << i;
    }
    Pump();
    // Nobody unlocked this slot: a stream that has played to its end gives up its lock by itself.
    EXPECT_EQ(SdGetState(slot), SD_IDLE);
    sound->Release();
}

// Runs a mono and a stereo stream side by side. ADPCM decoding builds on the samples before, so a
// history or buffer mixed up between the two would show as wrong samples.
TEST_F(SndManagerTest, MonoAndStereoStreamsAtOnceDecodeCleanly) {
    // 4332 samples are more than two rings, so both streams have to be refilled while the other
    // plays.
    const std::uint32_t count = 2 * kRingSamples + 300;
    const rscpack::SoundSource mono = Streamed(count, 1, 6);
    const rscpack::SoundSource stereo = Streamed(count, 2, 7);
    Start({SoundResourceOf("mono.snd", mono), SoundResourceOf("stereo.snd", stereo)});
    TsSound* const monoSound = Sound("mono.snd");
    TsSound* const stereoSound = Sound("stereo.snd");
    const int monoSlot = LockReady(monoSound);
    const int stereoSlot = LockReady(stereoSound);
    ASSERT_EQ(ChPlay(0, monoSlot, 1.0f, 0.0f, 1.0f), 0);
    ASSERT_TRUE(StreamPlay(stereoSlot, 1.0f));
    const std::vector<std::int16_t> mixed = Play(count + 64);
    const std::vector<std::int16_t> monoDecoded = WholeFramesDecoded(mono);
    const std::vector<std::int16_t> stereoDecoded = WholeFramesDecoded(stereo);
    for (std::uint32_t i = 0; i < count; ++i) {
        // The mix is a plain sum, with the mono sample added to both sides. This holds as long as
        // the sum fits in 16 bits.
        ASSERT_EQ(mixed[2 * i], monoDecoded[i] + stereoDecoded[2 * i]) << i;
        ASSERT_EQ(mixed[2 * i + 1], monoDecoded[i] + stereoDecoded[2 * i + 1]) << i;
    }
    monoSound->Release();
    stereoSound->Release();
}

TEST_F(SndManagerTest, SegmentsOutsideTheSoundOrUnreadableFailTheLock) {
    Start({SoundResourceOf("music.snd", Streamed(4000, 1, 8)), SoundResourceOf("shot.snd", Loaded(500))});
    TsSound* const music = Sound("music.snd");
    TsSound* const shot = Sound("shot.snd");
    // The sound is 4000 samples long, half a second at 8000 Hz, so a start at 10 s lies outside
    // it.
    EXPECT_EQ(SdLock(SD_ANY, music, 10.0f, 0.0f), -1);
    EXPECT_EQ(SdGetState(0), SD_UNUSED); // the slot went back at once
    // 0.2 s to 0.3 s is samples 1600 to 2400, well inside the sound, so this lock succeeds and
    // takes slot 0 again.
    EXPECT_EQ(SdLock(SD_ANY, music, 0.2f, 0.1f), 0);
    ASSERT_TRUE(SdFree(0));
    // The slot is freed while still loading, so a few pumps let the read finish first.
    Pump(3);
    EXPECT_EQ(SdGetState(0), SD_UNUSED);

    // No archive: nothing can be read, so the stream fails instead of loading for ever.
    ASSERT_TRUE(RscManager::CloseBigFile());
    // The stream fails within the lock and returns its slot at once, while the loaded sound below
    // still gets a slot number and fails later.
    EXPECT_EQ(SdLock(SD_ANY, music, 0.0f, 0.0f), -1);
    EXPECT_EQ(SdGetState(0), SD_UNUSED);
    // A loaded sound falls back to a free slot at the next update.
    const int slot = SdLock(SD_ANY, shot, 0.0f, 0.0f);
    ASSERT_EQ(slot, 0);
    Pump();
    EXPECT_EQ(SdGetState(slot), SD_UNUSED);
    music->Release();
    shot->Release();
}

// The ring still holds old samples when a refill fails. They must be replaced by silence, or the
// first chunk would be heard again.
TEST_F(SndManagerTest, AFailedChunkReadEndsTheStreamInsteadOfReplayingIt) {
    const std::uint32_t count = 4 * kRingSamples;
    const rscpack::SoundSource source = Streamed(count, 1, 9);
    Start({SoundResourceOf("music.snd", source)});
    TsSound* const sound = Sound("music.snd");
    // The ring must be filled before reads are made to fail, so the lock has to reach ready first.
    const int slot = LockReady(sound);
    ASSERT_EQ(ChPlay(0, slot, 1.0f, 0.0f, 1.0f), 0);
    // Every read from now on fails: the ring holds the first chunk only.
    ASSERT_TRUE(ts::core::SetUInt32Param(ts::core::PR_FILE_FORCED_STATUS, 1));
    std::vector<std::int16_t> left;
    for (int i = 0; i < 100 && ChIsActive(0); ++i) {
        const std::vector<std::int16_t> part = Channel(Play(kStepFrames * 8), 0);
        left.insert(left.end(), part.begin(), part.end());
    }
    EXPECT_FALSE(ChIsActive(0));
    const std::vector<std::int16_t> expected = WholeFramesDecoded(source);
    // Two more rings of output after the stop show that nothing old comes back. They also make
    // sure that left is longer than one ring for the comparison below.
    const std::vector<std::int16_t> after = Channel(Play(2 * kRingSamples), 0);
    left.insert(left.end(), after.begin(), after.end());
    EXPECT_EQ(std::vector<std::int16_t>(left.begin(), left.begin() + kRingSamples),
              std::vector<std::int16_t>(expected.begin(), expected.begin() + kRingSamples));
    for (std::size_t i = kRingSamples; i < left.size(); ++i) {
        ASSERT_EQ(left[i], 0) << i;
    }
    Pump();
    EXPECT_EQ(SdGetState(slot), SD_IDLE);
    sound->Release();
}

// Unlocks a slot before its read has begun, once with a read that works and once with one that
// fails. Both must end idle, not unused, because the slot was unlocked and not freed.
TEST_F(SndManagerTest, UnlockingWhileTheLoadIsReadEndsAfterTheRead) {
    Start({SoundResourceOf("a.snd", Loaded(3000)), SoundResourceOf("b.snd", Loaded(3000, 2))});
    for (const std::uint32_t forced : {0u, 1u}) {
        ASSERT_TRUE(ts::core::SetUInt32Param(ts::core::PR_FILE_FORCED_STATUS, forced));
        TsSound* const sound = Sound(forced == 0 ? "a.snd" : "b.snd");
        const int slot = SdLock(SD_ANY, sound, 0.0f, 0.0f);
        ASSERT_GE(slot, 0);
        ASSERT_TRUE(SdUnlock(slot));
        // Update is called directly because Pump would run the file service first and let the read
        // proceed.
        SndManager::Update(); // the read has not started
        EXPECT_EQ(SdGetState(slot), SD_UNLOCKING) << forced;
        Pump(3);
        EXPECT_EQ(SdGetState(slot), SD_IDLE) << forced;
        sound->Release();
    }
}

// Shuts the manager down with a loaded slot and a playing stream still held. Afterwards the state
// queries must still answer, with unused and inactive.
TEST_F(SndManagerTest, ShutEndsWithReadsInFlight) {
    Start({SoundResourceOf("a.snd", Loaded(3000)), SoundResourceOf("music.snd", Streamed(3000, 1, 3))});
    TsSound* const shot = Sound("a.snd");
    TsSound* const music = Sound("music.snd");
    ASSERT_GE(SdLock(SD_ANY, shot, 0.0f, 0.0f), 0);
    const int stream = LockReady(music);
    ASSERT_EQ(ChPlay(0, stream, 1.0f, 0.0f, 1.0f), 0);
    // TearDown calls Shut again after this, so a second call has to do no harm.
    Shut();
    EXPECT_EQ(SdGetState(0), SD_UNUSED);
    EXPECT_FALSE(ChIsActive(0));
    // The sounds are still the test's to release, even though the manager that played them is
    // gone.
    shot->Release();
    music->Release();
}

} // namespace

namespace {

// The callback is a plain function pointer without user data, so its count has to live outside the
// test.
int gSegmentCalls = 0;

// Names one more segment, 0.5 s to 0.6 s, then none.
bool OneMoreSegment(int /*soundId*/, float* const outStart, float* const outLength) {
    // Only the first call names a segment; the later ones return false and leave the outputs
    // untouched.
    ++gSegmentCalls;
    if (gSegmentCalls > 1) {
        return false;
    }
    *outStart = 0.5f;
    *outLength = 0.1f;
    return true;
}

// Plays 0 s to 0.1 s and lets the callback add 0.5 s to 0.6 s. Each part is compared with a decode
// that starts from an empty history, since carrying the first part's history over would change the
// opening samples of the second.
TEST_F(SndManagerTest, TheSegmentCallbackChainsSegmentsEachDecodedFromAFreshHistory) {
    const std::uint32_t count = 3 * kRingSamples;
    const rscpack::SoundSource source = Streamed(count, 1, 10);
    Start({SoundResourceOf("music.snd", source)});
    // The setter returns the callback it replaces, and none was set before.
    EXPECT_EQ(SetSegmentCallback(&OneMoreSegment), nullptr);
    TsSound* const sound = Sound("music.snd");
    const int slot = LockReady(sound, 0.0f, 0.1f);
    ASSERT_EQ(ChPlay(0, slot, 1.0f, 0.0f, 1.0f), 0);
    std::vector<std::int16_t> left;
    for (int i = 0; i < 200 && ChIsActive(0); ++i) {
        const std::vector<std::int16_t> part = Channel(Play(kStepFrames * 8), 0);
        left.insert(left.end(), part.begin(), part.end());
    }
    EXPECT_FALSE(ChIsActive(0));
    EXPECT_GE(gSegmentCalls, 2); // asked again at every refill once the ring pads silence

    // 0.1 s is 800 samples: 29 frames from frame 0, and from frame 143 (0.5 s rounded up).
    const std::vector<std::uint8_t> frames = rscpack::EncodeVagMono(source.pcm.samples.data(), count);
    // 800 samples / 28 is 28.6, so 29 frames are played and each part is 812 samples long.
    std::vector<std::int16_t> first(29 * 28);
    std::vector<std::int16_t> second(29 * 28);
    ts::snd::VagHistory history;
    ts::snd::DecodeVagMono(frames.data(), 29 * 28, history, first.data());
    history = {};
    // 4000 / 28 is 142.9, rounded up to frame 143, which begins at sample 4004. Frames take 16
    // bytes, so the offset is 2288.
    ts::snd::DecodeVagMono(frames.data() + 143 * 16, 29 * 28, history, second.data());
    ASSERT_GT(left.size(), 2 * first.size());
    EXPECT_EQ(std::vector<std::int16_t>(left.begin(), left.begin() + first.size()), first);
    std::size_t at = first.size();
    // Silence may lie between the two parts, and its length isn't fixed. The search steps over
    // zeros only, so a stray sample before the second part fails the test.
    while (at + second.size() <= left.size() && !std::equal(second.begin(), second.end(), left.begin() + at)) {
        ASSERT_EQ(left[at], 0) << at;
        ++at;
    }
    ASSERT_LE(at + second.size(), left.size()) << "the second segment did not play";
    for (std::size_t i = at + second.size(); i < left.size(); ++i) {
        ASSERT_EQ(left[i], 0) << i;
    }
    // Taking the callback out again keeps it from being asked during other tests.
    EXPECT_EQ(SetSegmentCallback(nullptr), &OneMoreSegment);
    sound->Release();
}

} // namespace

namespace {

// A break doesn't silence the channel at once; it keeps the stream from going on with its segment
// when the ring is next refilled.
TEST_F(SndManagerTest, ABreakLeavesTheSegmentAtTheNextRefill) {
    Start({SoundResourceOf("music.snd", Streamed(6 * kRingSamples, 1, 11))});
    TsSound* const sound = Sound("music.snd");
    const int slot = LockReady(sound);
    ASSERT_EQ(ChPlay(0, slot, 1.0f, 0.0f, 1.0f), 0);
    // 2016 frames round up to 32 steps, 2048 frames. Both calls together play 4096 of the 12096
    // samples, so the stop can't be the natural end.
    Play(kRingSamples);
    ASSERT_TRUE(ChIsActive(0));
    ASSERT_TRUE(SdBreak(slot));
    // Without a next segment the channel stops at the next refill, long before the sound's end.
    Play(kRingSamples);
    EXPECT_FALSE(ChIsActive(0));
    Pump();
    EXPECT_EQ(SdGetState(slot), SD_IDLE);
    // The slot is idle by now, and without a running stream there is nothing to break.
    EXPECT_FALSE(SdBreak(slot));
    sound->Release();
}

} // namespace
