#include "resources/TsSoundVag.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Frame = std::array<std::uint8_t, ts::snd::kVagFrameBSize>;

// A frame of the filter and shift with the nibbles from the first sample on, the rest 0.
Frame MakeFrame(const std::uint32_t filter, const std::uint32_t shift, const std::vector<int>& nibbles,
                const std::uint32_t firstIndex = 0) {
    Frame frame = {};
    frame[0] = static_cast<std::uint8_t>(filter << 4 | shift);
    for (std::size_t i = 0; i < nibbles.size(); ++i) {
        const std::size_t at = firstIndex + i;
        const auto bits = static_cast<std::uint8_t>(nibbles[i] & 0x0F);
        frame[2 + at / 2] |= (at & 1u) != 0 ? static_cast<std::uint8_t>(bits << 4) : bits;
    }
    return frame;
}

TEST(SoundVagTest, FramesDecodeToTheHandComputedSamples) {
    struct Case {
        const char* what;
        std::uint32_t filter;
        std::uint32_t shift;
        std::vector<int> nibbles;
        std::vector<std::int16_t> expected;
    };
    const Case cases[] = {
        {"filter 0, shift 0", 0, 0, {1, -8, 7}, {4096, -32768, 28672}},
        {"filter 0, shift 12", 0, 12, {1, -1, 7, -8}, {1, -1, 7, -8}},
        {"filter 0, shift 15 rounds down", 0, 15, {7, -1, -8}, {0, -1, -1}},
        {"filter 1 decays", 1, 12, {7, 0, 0}, {7, 6, 5}},
        {"filter 2 uses both samples", 2, 12, {7, 0, 0}, {7, 12, 15}},
        {"filter 3", 3, 12, {7, 0, 0}, {7, 10, 8}},
        {"filter 4", 4, 12, {-7, 0, 0}, {-7, -14, -21}},
        // The second sample clamps to 32767, and the third predicts from the clamped value.
        {"overflow clamps and keeps the clamped history", 1, 0, {7, 7, -8}, {28672, 32767, -2049}},
        {"unknown filter numbers predict nothing", 9, 12, {3, 0}, {3, 0}},
    };
    for (const Case& c : cases) {
        const Frame frame = MakeFrame(c.filter, c.shift, c.nibbles);
        std::vector<std::int16_t> out(c.expected.size());
        ts::snd::VagHistory history;
        ts::snd::DecodeVagFrame(frame.data(), static_cast<std::uint32_t>(out.size()), history, out.data(), 1);
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

TEST(SoundVagTest, MonoDecodeCutsTheLastFrameShortAndCarriesTheHistory) {
    const Frame first = MakeFrame(0, 12, {5}, 27);
    const Frame second = MakeFrame(1, 12, {0, 0, 4});
    std::vector<std::uint8_t> frames(first.begin(), first.end());
    frames.insert(frames.end(), second.begin(), second.end());
    std::vector<std::int16_t> out(31, 99);
    ts::snd::VagHistory history;
    ts::snd::DecodeVagMono(frames.data(), 30, history, out.data());
    EXPECT_EQ(out[27], 5);
    EXPECT_EQ(out[28], 4); // (5 * 60) >> 6 from the previous frame's last sample
    EXPECT_EQ(out[29], 3);
    EXPECT_EQ(out[30], 99); // nothing past the count
    EXPECT_EQ(history.s1, 3);
    EXPECT_EQ(history.s2, 4);
}

TEST(SoundVagTest, StereoDecodeKeepsOneHistoryPerChannel) {
    const Frame left1 = MakeFrame(0, 12, {5}, 27);
    const Frame right1 = MakeFrame(0, 12, {-3}, 27);
    const Frame left2 = MakeFrame(1, 12, {});
    const Frame right2 = MakeFrame(1, 12, {});
    std::vector<std::uint8_t> frames;
    for (const Frame& frame : {left1, right1, left2, right2}) {
        frames.insert(frames.end(), frame.begin(), frame.end());
    }
    std::vector<std::int16_t> out(2 * 29);
    ts::snd::VagHistory left;
    ts::snd::VagHistory right;
    ts::snd::DecodeVagStereo(frames.data(), 29, left, right, out.data());
    EXPECT_EQ(out[54], 5);
    EXPECT_EQ(out[55], -3);
    EXPECT_EQ(out[56], 4);  // (5 * 60) >> 6
    EXPECT_EQ(out[57], -3); // (-3 * 60) >> 6, rounded down
}

} // namespace
