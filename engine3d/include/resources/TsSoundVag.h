#pragma once
// The samples of sound resources: PlayStation VAG ADPCM. A 16-byte frame holds 28 samples of one
// channel: byte 0 is filter number x 16 + shift, byte 1 is not read, then 28 signed 4-bit values,
// the low nibble first. Each sample is the value scaled by the shift plus the filter's
// prediction from the two samples before it. Decoded samples are clamped to 16 bits and the
// clamped value is the history, so an encoder that models this decoder reproduces it exactly.

#include <cstdint>

namespace ts::snd {

inline constexpr std::uint32_t kVagFrameBSize = 16;
inline constexpr std::uint32_t kVagFrameSamples = 28;
inline constexpr std::uint32_t kVagFilterCount = 5;
// Prediction coefficients of the two previous samples, in 1/64.
inline constexpr std::int32_t kVagFilters[kVagFilterCount][2] = {{0, 0}, {60, 0}, {115, -52}, {98, -55}, {122, -60}};

// The two previous samples of one channel.
struct VagHistory {
    std::int32_t s1 = 0;
    std::int32_t s2 = 0;
};

// The sample a signed nibble (-8..7) gives; moves the history on. A filter number outside the
// table counts as filter 0.
inline std::int16_t DecodeVagSample(const std::int32_t inNibble, const std::uint32_t inShift,
                                    const std::uint32_t inFilter, VagHistory& ioHistory) {
    const std::int32_t* const filter = kVagFilters[inFilter < kVagFilterCount ? inFilter : 0];
    const std::int32_t value =
        ((inNibble * 4096) >> inShift) + ((ioHistory.s1 * filter[0]) >> 6) + ((ioHistory.s2 * filter[1]) >> 6);
    const std::int32_t clamped = value < -32768 ? -32768 : (value > 32767 ? 32767 : value);
    ioHistory.s2 = ioHistory.s1;
    ioHistory.s1 = clamped;
    return static_cast<std::int16_t>(clamped);
}

// ADPCM bytes of that many samples of one channel.
inline constexpr std::uint64_t VagBSize(const std::uint64_t inSamples) {
    return (inSamples + kVagFrameSamples - 1) / kVagFrameSamples * kVagFrameBSize;
}

// The first count (at most 28) samples of a frame, written stride samples apart.
void DecodeVagFrame(const std::uint8_t* inFrame, std::uint32_t inCount, VagHistory& ioHistory, std::int16_t* outSamples,
                    std::uint32_t inStride);
// count samples of one channel from VagBSize(count) bytes.
void DecodeVagMono(const std::uint8_t* inFrames, std::uint32_t inCount, VagHistory& ioHistory,
                   std::int16_t* outSamples);
// count samples per channel from frames alternating left and right, interleaved into the output.
void DecodeVagStereo(const std::uint8_t* inFrames, std::uint32_t inCount, VagHistory& ioLeft, VagHistory& ioRight,
                     std::int16_t* outSamples);

} // namespace ts::snd
