#pragma once
// The encoder of the sound resources' VAG ADPCM samples. It models the engine's own decoder
// (resources/TsSoundVag.h) sample by sample, so the engine decodes exactly what it chose.

#include "resources/TsSoundVag.h"

#include <cstdint>
#include <vector>

namespace rscpack {

// One 16-byte frame of the first count (at most 28) samples taken stride apart, the rest of
// the frame silent; the filter and shift with the least squared error win. Moves the history on
// as the decoder will.
void EncodeVagFrame(const std::int16_t* inSamples, std::uint32_t inCount, std::uint32_t inStride,
                    ts::snd::VagHistory& ioHistory, std::uint8_t* outFrame);
// ts::snd::VagBSize(count) bytes.
std::vector<std::uint8_t> EncodeVagMono(const std::int16_t* inSamples, std::uint32_t inCount);
// count interleaved left, right pairs as frames alternating left and right.
std::vector<std::uint8_t> EncodeVagStereo(const std::int16_t* inSamples, std::uint32_t inCount);

} // namespace rscpack
