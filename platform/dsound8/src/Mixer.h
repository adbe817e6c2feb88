#pragma once
// Sums the playing voices into 16-bit stereo output. The audio thread and the calling thread
// share it: hold Mutex() around every use.

#include "Voice.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace dsound8 {

class Mixer {
public:
    explicit Mixer(std::uint32_t outputRate) : mOutputRate(outputRate) {}

    std::mutex& Mutex() { return mMutex; }
    std::uint32_t OutputRate() const { return mOutputRate; }

    void Add(Voice* voice);
    void Remove(const Voice* voice);
    // Interleaved left, right frames, clamped to 16 bits.
    void Mix(std::int16_t* out, std::uint32_t frames);
    // Moves every voice on as if that many frames had been mixed.
    void Skip(std::uint32_t frames);

private:
    static constexpr std::uint32_t kChunkFrames = 256;

    std::mutex mMutex;
    std::uint32_t mOutputRate;
    std::vector<Voice*> mVoices;
    float mSums[2 * kChunkFrames] = {};
};

} // namespace dsound8
