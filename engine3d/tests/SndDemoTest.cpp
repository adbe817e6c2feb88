// The sound demo run headless under SDL's disk audio driver, its output file read back.

#include "testing/DemoRun.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr double kOutputRate = 44100.0;
// Levels that count as the tone being above or below zero; the tones peak at 8000.
constexpr int kHysteresis = 1000;

struct Tone {
    double start = 0.0;     // seconds
    double duration = 0.0;  // seconds
    double frequency = 0.0; // Hz
};

// Where one channel of the interleaved output holds a tone, and its frequency from its zero
// crossings.
Tone FindTone(const std::vector<std::int16_t>& samples, const int channel) {
    std::size_t first = 0;
    std::size_t last = 0;
    bool found = false;
    int side = 0;
    int crossings = 0;
    for (std::size_t i = static_cast<std::size_t>(channel); i < samples.size(); i += 2) {
        const int value = samples[i];
        const int now = value > kHysteresis ? 1 : (value < -kHysteresis ? -1 : 0);
        if (now == 0) {
            continue;
        }
        if (!found) {
            first = i / 2;
            found = true;
        }
        last = i / 2;
        if (now != side) {
            side = now;
            ++crossings;
        }
    }
    Tone tone;
    if (found && last > first) {
        tone.start = first / kOutputRate;
        tone.duration = (last - first) / kOutputRate;
        tone.frequency = crossings / 2.0 / tone.duration;
    }
    return tone;
}

TEST(SndDemoTest, TheDiskFileHoldsBothSoundsAtTheirRate) {
    const tstest::TempFolder folder;
    const std::string audioPath = folder.Path("out.raw");
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(RunDemo({"engine3d/demo/snd_demo", {}, audioPath + ".log", "",
                       {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audioPath}}}),
              0);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::ifstream file(audioPath, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    // 16-bit stereo at the output rate, written while the device was open.
    const double seconds = static_cast<double>(samples.size()) / 2.0 / kOutputRate;
    EXPECT_GT(seconds, 1.9);
    EXPECT_LT(seconds, elapsed + 0.5);

    // The loaded tone plays on the left for its second, the streamed one on the right for two.
    const Tone left = FindTone(samples, 0);
    const Tone right = FindTone(samples, 1);
    EXPECT_NEAR(left.frequency, 440.0, 5.0);
    EXPECT_NEAR(left.duration, 1.0, 0.05);
    EXPECT_NEAR(right.frequency, 1000.0, 10.0);
    EXPECT_NEAR(right.duration, 2.0, 0.1);
    // Both start soon after the device opens; how soon depends on the machine's load.
    EXPECT_LT(left.start, 1.0);
    EXPECT_LT(right.start, 1.0);

}

} // namespace
