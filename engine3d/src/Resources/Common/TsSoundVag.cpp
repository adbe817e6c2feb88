/*
 * Expands ADPCM frames, packed as four-bit codes, into 16-bit samples. The mono and stereo loops
 * cut a sample count into frames and hand them to the frame decoder, which carries the caller's
 * history from one sample to the next, so frames must be decoded in order and each channel needs
 * its own history.
 */
#include "resources/TsSoundVag.h"

namespace ts::snd {

void DecodeVagFrame(const std::uint8_t* const inFrame, const std::uint32_t inCount, VagHistory& ioHistory,
                    std::int16_t* outSamples, const std::uint32_t inStride) {
    const std::uint32_t filter = inFrame[0] >> 4;
    const std::uint32_t shift = inFrame[0] & 0x0Fu;
    for (std::uint32_t i = 0; i < inCount && i < kVagFrameSamples; ++i) {
        // Codes start at byte 2, two to a byte, low half first: i = 3 reads the high half of byte
        // 3.
        const std::uint32_t byte = inFrame[2 + i / 2];
        const std::uint32_t bits = (i & 1u) != 0 ? byte >> 4 : byte & 0x0Fu;
        // Sign-extends four bits: 7 stays 7, 8 becomes -8, 15 becomes -1.
        const std::int32_t nibble = bits >= 8 ? static_cast<std::int32_t>(bits) - 16 : static_cast<std::int32_t>(bits);
        *outSamples = DecodeVagSample(nibble, shift, filter, ioHistory);
        outSamples += inStride;
    }
}

void DecodeVagMono(const std::uint8_t* inFrames, std::uint32_t inCount, VagHistory& ioHistory,
                   std::int16_t* outSamples) {
    while (inCount > 0) {
        const std::uint32_t count = inCount < kVagFrameSamples ? inCount : kVagFrameSamples;
        DecodeVagFrame(inFrames, count, ioHistory, outSamples, 1);
        inFrames += kVagFrameBSize;
        outSamples += count;
        inCount -= count;
    }
}

void DecodeVagStereo(const std::uint8_t* inFrames, std::uint32_t inCount, VagHistory& ioLeft, VagHistory& ioRight,
                     std::int16_t* outSamples) {
    while (inCount > 0) {
        const std::uint32_t count = inCount < kVagFrameSamples ? inCount : kVagFrameSamples;
        DecodeVagFrame(inFrames, count, ioLeft, outSamples, 2);
        // Left and right frames alternate in the input, while their samples interleave in the
        // output.
        DecodeVagFrame(inFrames + kVagFrameBSize, count, ioRight, outSamples + 1, 2);
        inFrames += 2 * kVagFrameBSize;
        outSamples += 2 * count;
        inCount -= count;
    }
}

} // namespace ts::snd
