#pragma once
// The sound manager over the sound layer's virtual clock, playing sounds of an archive made by
// the packer's writers. The output rate equals the sounds' rate, so the mix holds the decoded
// samples themselves.

#include "SoundTestSupport.h"

#include "managers/TsSndManager.h"

#include <cstdint>
#include <vector>

class TsSound;

class SndManagerTest : public SoundRscTest {
public:
    static constexpr std::uint32_t kRate = 8000;
    // A short stream buffer keeps the rings small: 72 frames of ADPCM, 2016 samples of ring.
    static constexpr std::uint32_t kStreamMs = 250;
    static constexpr std::uint32_t kRingSamples = 2016;
    // Output frames mixed between two updates.
    static constexpr std::uint32_t kStepFrames = 64;

protected:
    SndManagerTest() : SoundRscTest(tstest::CORE_MATH) {}

    void SetUp() override;
    void TearDown() override;

    // Opens the archive of the resources, loads them and starts the manager.
    void Start(std::vector<rscpack::Resource> resources);
    static TsSound* Sound(const char* name);
    // File service, then the manager.
    static void Pump(int times = 1);
    // Locks the sound in any slot and pumps until it leaves loading; -1 when the lock fails.
    static int LockReady(TsSound* sound, float start = 0.0f, float length = 0.0f);
    // Mixes frames in steps, pumping between them; the interleaved output.
    static std::vector<std::int16_t> Play(std::uint32_t frames);
    static std::vector<std::int16_t> Channel(const std::vector<std::int16_t>& mixed, int channel);
    // The decode of every frame of the source, the padding of the last frame included.
    static std::vector<std::int16_t> WholeFramesDecoded(const rscpack::SoundSource& source);
};
