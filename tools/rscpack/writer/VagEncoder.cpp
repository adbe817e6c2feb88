/*
 * Compresses 16-bit samples into VAG frames by exhaustive search. For each frame EncodeVagFrame
 * runs TryFrame on every pair of filter and shift and keeps the one with the smallest squared
 * error. Errors are measured on the decoder's own output, and the decoder history is carried from
 * frame to frame, so frames must be encoded in order and each channel needs its own history.
 */
#include "rscpack/VagEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace rscpack {

namespace {

// Shifts above 12 only scale the values below one step of 16 bits.
constexpr std::uint32_t kMaxUsefulShift = 12;

// The error starts at the maximum so that the first trial replaces it. Nibbles beyond a short
// frame's samples stay 0.
struct Trial {
    std::uint64_t error = std::numeric_limits<std::uint64_t>::max();
    std::int32_t nibbles[ts::snd::kVagFrameSamples] = {};
};

// The nibbles one filter and shift give, stopping early once worse than the best so far.
Trial TryFrame(const std::int16_t* const inSamples, const std::uint32_t inCount, const std::uint32_t inStride,
               ts::snd::VagHistory history, const std::uint32_t inFilter, const std::uint32_t inShift,
               const std::uint64_t inBest) {
    const std::int32_t* const filter = ts::snd::kVagFilters[inFilter];
    // The size of one nibble step: 4096 at shift 0, 256 at shift 4 and 1 at shift 12. A shift
    // above 12 would wrap the unsigned subtraction.
    const double step = static_cast<double>(1u << (12 - inShift));
    Trial trial;
    trial.error = 0;
    for (std::uint32_t i = 0; i < inCount && trial.error < inBest; ++i) {
        const std::int32_t target = inSamples[i * inStride];
        // The filter coefficients are in 64ths: a coefficient of 32 with an s1 of 1000 adds 500.
        const std::int32_t predicted = ((history.s1 * filter[0]) >> 6) + ((history.s2 * filter[1]) >> 6);
        // A nibble is a signed 4-bit value. With a step of 256, a difference of 1000 rounds to 4,
        // while 3000 would need 12 and is held at 7, leaving the rest as error.
        const auto nibble = static_cast<std::int32_t>(std::clamp(std::lround((target - predicted) / step), -8L, 7L));
        // Decoding moves history on to the reconstructed sample, so the next prediction starts
        // from what a player will have. It is a copy, so trials do not disturb one another.
        const std::int32_t decoded = ts::snd::DecodeVagSample(nibble, inShift, inFilter, history);
        trial.nibbles[i] = nibble;
        // Widened to 64 bits first, because the square of a large difference does not fit in 32.
        trial.error += static_cast<std::uint64_t>(static_cast<std::int64_t>(target - decoded) * (target - decoded));
    }
    return trial;
}

} // namespace

void EncodeVagFrame(const std::int16_t* const inSamples, const std::uint32_t inCount, const std::uint32_t inStride,
                    ts::snd::VagHistory& ioHistory, std::uint8_t* const outFrame) {
    // Callers pass all the samples they have left; one frame is taken, and a shorter last frame is
    // filled up with zero nibbles.
    const std::uint32_t count = std::min(inCount, ts::snd::kVagFrameSamples);
    Trial best;
    std::uint32_t bestFilter = 0;
    std::uint32_t bestShift = 0;
    for (std::uint32_t filter = 0; filter < ts::snd::kVagFilterCount; ++filter) {
        for (std::uint32_t shift = 0; shift <= kMaxUsefulShift; ++shift) {
            const Trial trial = TryFrame(inSamples, count, inStride, ioHistory, filter, shift, best.error);
            // On a tie the earlier pair stays. A trial that stopped early has an error no lower
            // than the best, so its unfinished nibbles are never kept. Once the best error is 0,
            // the remaining trials end before their first sample.
            if (trial.error < best.error) {
                best = trial;
                bestFilter = filter;
                bestShift = shift;
            }
        }
    }
    // The nibbles are ORed in below, so the bytes must start at 0; byte 1 keeps that value.
    std::memset(outFrame, 0, ts::snd::kVagFrameBSize);
    outFrame[0] = static_cast<std::uint8_t>(bestFilter << 4 | bestShift);
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto bits = static_cast<std::uint8_t>(best.nibbles[i] & 0x0F);
        // Even samples take the low half of a byte and odd ones the high half. Sample 5 with
        // nibble -3 has the bits 0x0D and goes into byte 4 as 0xD0.
        outFrame[2 + i / 2] |= (i & 1u) != 0 ? static_cast<std::uint8_t>(bits << 4) : bits;
        // Run again for its effect on ioHistory alone, which leaves it where a decoder stands
        // after this frame.
        ts::snd::DecodeVagSample(best.nibbles[i], bestShift, bestFilter, ioHistory);
    }
}

std::vector<std::uint8_t> EncodeVagMono(const std::int16_t* const inSamples, const std::uint32_t inCount) {
    std::vector<std::uint8_t> frames(ts::snd::VagBSize(inCount));
    ts::snd::VagHistory history;
    for (std::uint32_t at = 0; at < inCount; at += ts::snd::kVagFrameSamples) {
        // The division comes first and gives the frame number, which is then scaled to bytes.
        EncodeVagFrame(inSamples + at, inCount - at, 1, history,
                       frames.data() + at / ts::snd::kVagFrameSamples * ts::snd::kVagFrameBSize);
    }
    return frames;
}

// inCount is per channel, so inSamples holds twice as many values. A left frame and a right frame
// alternate in the output, and the stride of 2 picks one channel out of the interleaved samples.
std::vector<std::uint8_t> EncodeVagStereo(const std::int16_t* const inSamples, const std::uint32_t inCount) {
    std::vector<std::uint8_t> frames(2 * ts::snd::VagBSize(inCount));
    ts::snd::VagHistory left;
    ts::snd::VagHistory right;
    for (std::uint32_t at = 0; at < inCount; at += ts::snd::kVagFrameSamples) {
        std::uint8_t* const pair = frames.data() + at / ts::snd::kVagFrameSamples * 2 * ts::snd::kVagFrameBSize;
        EncodeVagFrame(inSamples + 2 * at, inCount - at, 2, left, pair);
        EncodeVagFrame(inSamples + 2 * at + 1, inCount - at, 2, right, pair + ts::snd::kVagFrameBSize);
    }
    return frames;
}

} // namespace rscpack
