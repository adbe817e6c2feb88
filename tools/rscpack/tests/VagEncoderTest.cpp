/*
 * Encodes synthetic signals to VAG frames, decodes them with the engine's own decoder and measures
 * how much noise the round trip added. Signal makes the input and SignalToNoiseDb compares it with
 * the decoded samples, one channel at a time. Since the format is lossy, the tests ask for a
 * minimum ratio and never for equal samples; only the encoded size must match exactly.
 */
#include "rscpack/VagEncoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Sine tones plus noise, as the data tools synthesize them.
std::vector<std::int16_t> Signal(const std::uint32_t count, const double frequency, const std::uint32_t seed) {
    // A fixed seed repeats the same noise on each run, so a ratio near the limit does not come and
    // go.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> noise(-800.0, 800.0);
    std::vector<std::int16_t> samples(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const double t = i / 22050.0;
        // The parts add up to at most 12000 + 5000 + 800 = 17800, so the cast to 16 bits cannot
        // overflow.
        const double value = 12000.0 * std::sin(2.0 * M_PI * frequency * t) +
                             5000.0 * std::sin(2.0 * M_PI * frequency * 3.1 * t) + noise(random);
        samples[i] = static_cast<std::int16_t>(value);
    }
    return samples;
}

// stride steps over the other channel of interleaved samples: 1 for mono, 2 for stereo, with the
// pointers set to the channel's first sample.
double SignalToNoiseDb(const std::int16_t* const reference, const std::int16_t* const decoded,
                       const std::uint32_t count, const std::uint32_t stride) {
    double signal = 0.0;
    double noise = 0.0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const double wanted = reference[i * stride];
        const double error = wanted - decoded[i * stride];
        signal += wanted * wanted;
        noise += error * error;
    }
    return 10.0 * std::log10(signal / (noise > 0.0 ? noise : 1e-9));
}

// The engine's decoder gets back the encoded signal with a signal-to-noise ratio above 28 dB (4-bit samples give about
// 30 to 40 dB on such tones).
constexpr double kMinSignalToNoiseDb = 28.0;

TEST(VagEncoderTest, MonoRoundTripThroughTheEngineDecoder) {
    // The counts lie around the 28 samples of one frame: 1 and 27 leave it partly filled, 28 fills
    // it and 29 needs a second. Below 28 only the size is checked, not the ratio.
    for (const std::uint32_t count : {1u, 27u, 28u, 29u, 22050u}) {
        const std::vector<std::int16_t> samples = Signal(count, 440.0, count);
        const std::vector<std::uint8_t> frames = rscpack::EncodeVagMono(samples.data(), count);
        ASSERT_EQ(frames.size(), ts::snd::VagBSize(count));
        std::vector<std::int16_t> decoded(count);
        ts::snd::VagHistory history;
        ts::snd::DecodeVagMono(frames.data(), count, history, decoded.data());
        if (count >= 28) {
            EXPECT_GT(SignalToNoiseDb(samples.data(), decoded.data(), count, 1), kMinSignalToNoiseDb) << count;
        }
    }
}

TEST(VagEncoderTest, StereoRoundTripKeepsTheChannelsApart) {
    const std::uint32_t count = 11025;
    const std::vector<std::int16_t> left = Signal(count, 300.0, 1);
    const std::vector<std::int16_t> right = Signal(count, 1250.0, 2);
    std::vector<std::int16_t> interleaved(2 * count);
    for (std::uint32_t i = 0; i < count; ++i) {
        interleaved[2 * i] = left[i];
        interleaved[2 * i + 1] = right[i];
    }
    const std::vector<std::uint8_t> frames = rscpack::EncodeVagStereo(interleaved.data(), count);
    ASSERT_EQ(frames.size(), 2 * ts::snd::VagBSize(count));
    std::vector<std::int16_t> decoded(2 * count);
    // The decoder predicts from earlier samples of the same channel, so each channel needs its own
    // history.
    ts::snd::VagHistory leftHistory;
    ts::snd::VagHistory rightHistory;
    ts::snd::DecodeVagStereo(frames.data(), count, leftHistory, rightHistory, decoded.data());
    EXPECT_GT(SignalToNoiseDb(interleaved.data(), decoded.data(), count, 2), kMinSignalToNoiseDb);
    EXPECT_GT(SignalToNoiseDb(interleaved.data() + 1, decoded.data() + 1, count, 2), kMinSignalToNoiseDb);
}

TEST(VagEncoderTest, FullScaleSquareWaveStaysInRange) {
    std::vector<std::int16_t> samples(560);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The level flips every 20 samples, so jumps fall at changing places within the 28-sample
        // frames. A decoded value that wrapped past the 16-bit range would change sign and add
        // about four times a sample's signal energy; five such among the 560 already push the
        // ratio below 15 dB.
        samples[i] = (i / 20) % 2 == 0 ? 32767 : -32768;
    }
    const std::vector<std::uint8_t> frames = rscpack::EncodeVagMono(samples.data(), 560);
    std::vector<std::int16_t> decoded(560);
    ts::snd::VagHistory history;
    ts::snd::DecodeVagMono(frames.data(), 560, history, decoded.data());
    EXPECT_GT(SignalToNoiseDb(samples.data(), decoded.data(), 560, 1), 15.0);
}

} // namespace
