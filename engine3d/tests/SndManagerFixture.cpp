/*
 * Drives the sound manager without a real audio device or real time. SetUp selects the sound
 * layer's virtual output, and Start opens and loads an archive before it starts the manager, so it
 * must come before Sound, LockReady or Play. From then on the virtual clock moves only in Play,
 * which pumps after each step. Channel and WholeFramesDecoded supply the two sides a test
 * compares: samples heard and samples expected.
 */
#include "SndManagerFixture.h"

#include "core/TsCore_File.h"
#include "core/TsCore_Param.h"
#include "dsound8/TestHooks.h"
#include "resources/TsSound.h"
#include "resources/TsSoundVag.h"
#include "rscpack/VagEncoder.h"

void SndManagerTest::SetUp() {
    SoundRscTest::SetUp();
    // Only the address is used, as a non-null window handle; being static, it stays valid after
    // SetUp returns.
    static int window;
    ASSERT_TRUE(ts::core::SetPointerParam(ts::core::PR_MAIN_WINDOW, reinterpret_cast<std::uintptr_t>(&window)));
    ASSERT_TRUE(ts::core::SetUInt32Param(ts::core::PR_SOUND_STREAM_MS, kStreamMs));
    dsound8::SetOutput(dsound8::Output::Virtual, kRate);
}

void SndManagerTest::TearDown() {
    SndManager::Shut();
    dsound8::ResetTestState();
    SoundRscTest::TearDown();
}

void SndManagerTest::Start(std::vector<rscpack::Resource> resources) {
    std::vector<std::string> names;
    for (const rscpack::Resource& resource : resources) {
        // The names are copied out first because Open is handed the resources by move.
        names.push_back(resource.name);
    }
    Open(std::move(resources));
    LoadResources(names);
    ASSERT_TRUE(SndManager::Init());
}

TsSound* SndManagerTest::Sound(const char* const name) {
    return TsSound::Create(ts::UIDFromName(name));
}

void SndManagerTest::Pump(const int times) {
    for (int i = 0; i < times; ++i) {
        tscore_File_Update();
        SndManager::Update();
    }
}

int SndManagerTest::LockReady(TsSound* const sound, const float start, const float length) {
    const int id = SndManager::SdLock(SndManager::SD_ANY, sound, start, length);
    // The limit of 1000 pumps keeps a sound stuck in loading from hanging the test.
    for (int i = 0; id >= 0 && i < 1000 && SndManager::SdGetState(id) == SndManager::SD_LOADING; ++i) {
        Pump();
    }
    return id;
}

std::vector<std::int16_t> SndManagerTest::Play(const std::uint32_t frames) {
    std::vector<std::int16_t> mixed;
    // Only whole steps are mixed, so the output can exceed the request: 1100 frames take 18 steps
    // and give 1152.
    for (std::uint32_t done = 0; done < frames; done += kStepFrames) {
        dsound8::AdvanceVirtualClock(kStepFrames);
        Pump();
    }
    const std::vector<std::int16_t> output = dsound8::TakeVirtualOutput();
    mixed.insert(mixed.end(), output.begin(), output.end());
    return mixed;
}

std::vector<std::int16_t> SndManagerTest::Channel(const std::vector<std::int16_t>& mixed, const int channel) {
    std::vector<std::int16_t> samples;
    for (std::size_t i = static_cast<std::size_t>(channel); i < mixed.size(); i += 2) {
        samples.push_back(mixed[i]);
    }
    return samples;
}

std::vector<std::int16_t> SndManagerTest::WholeFramesDecoded(const rscpack::SoundSource& source) {
    const rscpack::Pcm& pcm = source.pcm;
    const auto count = static_cast<std::uint32_t>(pcm.samples.size() / pcm.channels);
    // Rounds up to whole frames of 28 samples: a count of 1001 needs 36 frames, so whole is 1008.
    const std::uint32_t whole =
        (count + ts::snd::kVagFrameSamples - 1) / ts::snd::kVagFrameSamples * ts::snd::kVagFrameSamples;
    std::vector<std::int16_t> decoded(whole * pcm.channels);
    ts::snd::VagHistory left;
    ts::snd::VagHistory right;
    if (pcm.channels == 2) {
        const std::vector<std::uint8_t> frames = rscpack::EncodeVagStereo(pcm.samples.data(), count);
        ts::snd::DecodeVagStereo(frames.data(), whole, left, right, decoded.data());
    } else {
        const std::vector<std::uint8_t> frames = rscpack::EncodeVagMono(pcm.samples.data(), count);
        ts::snd::DecodeVagMono(frames.data(), whole, left, decoded.data());
    }
    return decoded;
}
