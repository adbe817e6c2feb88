/*
 * Checks the generated game sounds two ways: one test measures every sound and sends it through
 * WAV bytes and back, the other generates the whole set twice and compares samples index by index.
 */
#include "sndgen/GameSounds.h"

#include "rscpack/WavFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace {

TEST(GameSoundsTest, EverySoundIsAShortMonoPieceThatSurvivesItsWaveFile) {
    std::set<std::string> names;
    for (const sndgen::GameSound& sound : sndgen::GameSounds()) {
        EXPECT_TRUE(names.insert(sound.archiveName).second) << sound.archiveName;
        EXPECT_EQ(sound.pcm.channels, 1u) << sound.archiveName;
        // Sample count over rate gives the duration only because the sound is mono; 44100 samples
        // at rate 22050 make 2.0 seconds, which just passes.
        const double seconds = static_cast<double>(sound.pcm.samples.size()) / sound.pcm.rate;
        EXPECT_GE(seconds, 2.0) << sound.archiveName;
        EXPECT_LE(seconds, 8.0) << sound.archiveName;
        const auto loudest = std::max_element(sound.pcm.samples.begin(), sound.pcm.samples.end(),
                                              [](int a, int b) { return std::abs(a) < std::abs(b); });
        // Peak bounds are exclusive: 8000 fails, 8001 passes.
        EXPECT_GT(std::abs(*loudest), 8000) << sound.archiveName;
        EXPECT_LT(std::abs(*loudest), 20000) << sound.archiveName;
        // Starts and ends quietly, so a loop wraps without a click.
        EXPECT_LT(std::abs(sound.pcm.samples.front()), 200) << sound.archiveName;
        EXPECT_LT(std::abs(sound.pcm.samples.back()), 200) << sound.archiveName;

        rscpack::Pcm parsed;
        std::string error;
        // A failed parse ends the whole test, since the comparisons below need a filled result.
        ASSERT_TRUE(rscpack::ParseWav(sndgen::WavBytes(sound.pcm), &parsed, &error)) << error;
        EXPECT_EQ(parsed.rate, sound.pcm.rate);
        EXPECT_EQ(parsed.channels, 1u);
        EXPECT_EQ(parsed.samples, sound.pcm.samples);
    }
    // Adding or removing a sound means changing this count.
    EXPECT_EQ(names.size(), 9u);
}

TEST(GameSoundsTest, TheSynthesisIsDeterministic) {
    const std::vector<sndgen::GameSound> first = sndgen::GameSounds();
    const std::vector<sndgen::GameSound> second = sndgen::GameSounds();
    // Must stop on a mismatch, because the loop indexes both lists by the first one's size.
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].pcm.samples, second[i].pcm.samples) << first[i].archiveName;
    }
}

} // namespace
