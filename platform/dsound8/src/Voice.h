#pragma once
// One buffer's samples and playing state as the mixer sees them. Guarded by the mixer's lock.

#include <cstdint>
#include <vector>

namespace dsound8 {

struct Voice {
    // Adds frames of output at outputRate into interleaved stereo sums, or only moves on when
    // sums is null. A buffer played once stops at its end and goes back to its start.
    void Render(float* sums, std::uint32_t frames, std::uint32_t outputRate);
    // Gains from DirectSound's volume and pan, in hundredths of a decibel.
    void SetLevels(std::int32_t volume, std::int32_t pan);
    std::uint32_t FrameCount() const { return static_cast<std::uint32_t>(data.size()) / blockAlign; }

    std::vector<std::uint8_t> data;
    std::uint32_t channels = 1;
    std::uint32_t blockAlign = 2;
    std::uint32_t frequency = 0;
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    std::uint64_t position = 0; // frames, 32.32 fixed point
    bool playing = false;
    bool looping = false;

private:
    float SampleAt(std::uint32_t frame, std::uint32_t channel) const;
};

} // namespace dsound8
