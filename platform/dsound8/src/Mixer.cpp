/*
 * Adds the registered voices together in float and writes the sum as 16-bit stereo, or moves the
 * voices on without output. It takes no lock itself, so callers must hold the mixer's mutex.
 */
#include "Mixer.h"

#include <algorithm>
#include <cmath>

namespace dsound8 {

void Mixer::Add(Voice* const voice) {
    mVoices.push_back(voice);
}

void Mixer::Remove(const Voice* const voice) {
    mVoices.erase(std::remove(mVoices.begin(), mVoices.end(), voice), mVoices.end());
}

void Mixer::Mix(std::int16_t* out, std::uint32_t frames) {
    while (frames > 0) {
        // mSums holds 256 stereo frames, so a request for 600 is mixed as 256, 256 and 88.
        const std::uint32_t chunk = std::min(frames, kChunkFrames);
        std::fill(mSums, mSums + 2 * chunk, 0.0f);
        for (Voice* const voice : mVoices) {
            voice->Render(mSums, chunk, mOutputRate);
        }
        for (std::uint32_t i = 0; i < 2 * chunk; ++i) {
            *out++ = static_cast<std::int16_t>(std::clamp(std::lrint(mSums[i]), -32768L, 32767L));
        }
        frames -= chunk;
    }
}

void Mixer::Skip(const std::uint32_t frames) {
    for (Voice* const voice : mVoices) {
        voice->Render(nullptr, frames, mOutputRate);
    }
}

} // namespace dsound8
