#pragma once
// Sound fixtures: sound resources made by the packer's own writer and encoder, and hand-made
// images for the malformed cases.

#include "RscTestSupport.h"

#include "resources/TsSoundImage.h"
#include "rscpack/SoundResource.h"

#include <cstdint>
#include <string>
#include <vector>

// A tone with some noise: count samples per channel, interleaved when stereo.
std::vector<std::int16_t> SoundTone(std::uint32_t count, std::uint32_t channels, std::uint32_t seed);

rscpack::SoundSource SoundSourceOf(std::vector<std::int16_t> samples, std::uint32_t rate, std::uint32_t channels,
                                   bool streamed);
rscpack::Resource SoundResourceOf(const std::string& name, const rscpack::SoundSource& source);

// A sound image with the header fields as given and bsize bytes in all.
rscpack::Resource HandMadeSound(const std::string& name, std::uint32_t samples, std::uint32_t format,
                                std::uint32_t bsize);

// The samples the engine's decoder gives for the source (as the manager decodes them).
std::vector<std::int16_t> DecodedSamples(const rscpack::SoundSource& source);

class SoundRscTest : public RscTest {
protected:
    using RscTest::RscTest;

    // Loads the named resources through the resource manager.
    static void LoadResources(const std::vector<std::string>& names);
};
