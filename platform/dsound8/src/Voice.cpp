/*
 * Resamples one voice into the mixer's stereo sums by linear interpolation. Render walks the
 * position through the frames, reads them with SampleAt and scales them by the gains SetLevels
 * left. Position and playing state carry over, so the next call goes on where this one ended.
 */
#include "Voice.h"

#include <cmath>
#include <cstring>

namespace dsound8 {

namespace {

constexpr std::int32_t kSilence = -10000;

// 10^(level / 2000): DirectSound levels are hundredths of a decibel; kSilence and below is none.
float GainOf(const std::int32_t level) {
    return level <= kSilence ? 0.0f : std::pow(10.0f, static_cast<float>(level) / 2000.0f);
}

} // namespace

float Voice::SampleAt(const std::uint32_t frame, const std::uint32_t channel) const {
    std::int16_t sample = 0;
    std::memcpy(&sample, data.data() + static_cast<std::size_t>(frame) * blockAlign + channel * 2u, sizeof(sample));
    return static_cast<float>(sample);
}

void Voice::SetLevels(const std::int32_t volume, const std::int32_t pan) {
    const float gain = GainOf(volume);
    // Pan only lowers the opposite side: pan 2000 scales the left by 10^-1 = 0.1 and leaves the
    // right at the full gain.
    gainLeft = pan > 0 ? gain * GainOf(-pan) : gain;
    gainRight = pan < 0 ? gain * GainOf(pan) : gain;
}

void Voice::Render(float* const sums, const std::uint32_t frames, const std::uint32_t outputRate) {
    const std::uint32_t count = FrameCount();
    if (!playing || count == 0 || outputRate == 0) {
        return;
    }
    // Source frames per output frame in 32.32: 4000 Hz into 8000 Hz steps by 0.5.
    const std::uint64_t step = (static_cast<std::uint64_t>(frequency) << 32) / outputRate;
    const std::uint64_t end = static_cast<std::uint64_t>(count) << 32;
    if (sums == nullptr) {
        const std::uint64_t moved = position + step * frames;
        playing = looping || moved < end;
        position = moved < end ? moved : (looping ? moved % end : 0);
        return;
    }
    for (std::uint32_t i = 0; i < frames; ++i) {
        const auto frame = static_cast<std::uint32_t>(position >> 32);
        // After the last frame a loop blends towards frame 0, while a one-shot holds its last
        // sample instead of reading past the data.
        const std::uint32_t next = frame + 1 < count ? frame + 1 : (looping ? 0 : frame);
        const float fraction = static_cast<float>(position & 0xFFFFFFFFu) / 4294967296.0f;
        const float first = SampleAt(frame, 0);
        const float left = first + (SampleAt(next, 0) - first) * fraction;
        float right = left;
        if (channels == 2) {
            const float second = SampleAt(frame, 1);
            right = second + (SampleAt(next, 1) - second) * fraction;
        }
        sums[2 * i] += left * gainLeft;
        sums[2 * i + 1] += right * gainRight;
        position += step;
        if (position >= end) {
            if (!looping) {
                playing = false;
                position = 0;
                return;
            }
            // The remainder keeps the overshoot, so the loop does not drift at its seam.
            position %= end;
        }
    }
}

} // namespace dsound8
