#include "SoundTestSupport.h"

#include "resources/TsRscImage.h"
#include "resources/TsSoundVag.h"
#include "rscpack/VagEncoder.h"

#include <cmath>
#include <cstring>
#include <random>

std::vector<std::int16_t> SoundTone(const std::uint32_t count, const std::uint32_t channels, const std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-500, 500);
    std::vector<std::int16_t> samples(count * channels);
    for (std::uint32_t i = 0; i < count; ++i) {
        for (std::uint32_t c = 0; c < channels; ++c) {
            const double phase = 2.0 * M_PI * (0.01 + 0.013 * (c + seed % 7)) * i;
            samples[i * channels + c] = static_cast<std::int16_t>(9000.0 * std::sin(phase) + noise(random));
        }
    }
    return samples;
}

rscpack::SoundSource SoundSourceOf(std::vector<std::int16_t> samples, const std::uint32_t rate,
                                   const std::uint32_t channels, const bool streamed) {
    rscpack::SoundSource source;
    source.pcm.rate = rate;
    source.pcm.channels = channels;
    source.pcm.samples = std::move(samples);
    source.streamed = streamed;
    return source;
}

rscpack::Resource SoundResourceOf(const std::string& name, const rscpack::SoundSource& source) {
    rscpack::Resource resource;
    std::string error;
    EXPECT_TRUE(rscpack::MakeSoundResource(name, source, &resource, &error)) << error;
    return resource;
}

rscpack::Resource HandMadeSound(const std::string& name, const std::uint32_t samples, const std::uint32_t format,
                                const std::uint32_t bsize) {
    rscpack::Resource resource;
    resource.name = name;
    resource.classUID = ts::rsc::kSoundFormat.classUID;
    const ts::rsc::SoundHeader header = {
        ts::rsc::kSoundFormat.tag, ts::rsc::kSoundFormat.variant, 1.0f, samples, format, 0};
    resource.image.assign(bsize, 0);
    std::memcpy(resource.image.data(), &header, sizeof(header));
    for (std::uint32_t at = sizeof(header); at + 8 <= bsize; at += 8) {
        const ts::rsc::SoundMarker marker = {at, static_cast<float>(at)};
        std::memcpy(resource.image.data() + at, &marker, sizeof(marker));
    }
    return resource;
}

std::vector<std::int16_t> DecodedSamples(const rscpack::SoundSource& source) {
    const rscpack::Pcm& pcm = source.pcm;
    const auto count = static_cast<std::uint32_t>(pcm.samples.size() / pcm.channels);
    std::vector<std::int16_t> decoded(pcm.samples.size());
    ts::snd::VagHistory left;
    ts::snd::VagHistory right;
    if (pcm.channels == 2) {
        const std::vector<std::uint8_t> frames = rscpack::EncodeVagStereo(pcm.samples.data(), count);
        ts::snd::DecodeVagStereo(frames.data(), count, left, right, decoded.data());
    } else {
        const std::vector<std::uint8_t> frames = rscpack::EncodeVagMono(pcm.samples.data(), count);
        ts::snd::DecodeVagMono(frames.data(), count, left, decoded.data());
    }
    return decoded;
}

void SoundRscTest::LoadResources(const std::vector<std::string>& names) {
    RscManager::PrefetchQ request;
    for (const std::string& name : names) {
        request.uids.push_back(ts::UIDFromName(name.c_str()));
    }
    ASSERT_TRUE(LoadAll(request));
    ASSERT_EQ(request.state, RscManager::PQ_DONE);
}
