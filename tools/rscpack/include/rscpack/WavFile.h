#pragma once
// Reads RIFF WAVE files of 16-bit PCM, mono or stereo: the source of sound resources.

#include <cstdint>
#include <string>
#include <vector>

namespace rscpack {

struct Pcm {
    std::uint32_t rate = 0;
    std::uint32_t channels = 1;
    std::vector<std::int16_t> samples; // interleaved when stereo
};

// False, with the reason, for a file that is not such a WAVE file.
bool ParseWav(const std::vector<std::uint8_t>& bytes, Pcm* out, std::string* error);

} // namespace rscpack
