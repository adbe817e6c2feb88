/*
 * Reads 16-bit PCM out of a RIFF WAVE file held in memory. ParseWav walks the chunks in file
 * order, takes channels and rate from the format chunk and ends at the first data chunk; other
 * chunks are skipped. The format must come first, since the size of a sample frame depends on it.
 */
#include "rscpack/WavFile.h"

#include <cstring>

namespace rscpack {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::size_t kChunkHeaderBSize = 8;
constexpr std::size_t kFormatBSize = 16;

// Puts the little-endian value together byte by byte, so it works at any alignment and on any
// host. The casts keep the top byte from being shifted into the sign of an int.
std::uint32_t U32At(const std::uint8_t* const at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

std::uint16_t U16At(const std::uint8_t* const at) {
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

bool IsTag(const std::uint8_t* const at, const char* const tag) {
    return std::memcmp(at, tag, 4) == 0;
}

} // namespace

bool ParseWav(const std::vector<std::uint8_t>& bytes, Pcm* const out, std::string* const error) {
    if (bytes.size() < 12 || !IsTag(bytes.data(), "RIFF") || !IsTag(bytes.data() + 8, "WAVE")) {
        *error = "not a RIFF WAVE file";
        return false;
    }
    bool haveFormat = false;
    for (std::size_t at = 12; at + kChunkHeaderBSize <= bytes.size();) {
        const std::uint8_t* const chunk = bytes.data() + at;
        const std::uint32_t bsize = U32At(chunk + 4);
        // The loop condition ensures that the subtraction cannot go below 0, and comparing this
        // way avoids a sum that could overflow. In a file of 100 bytes, a chunk at 36 may hold at
        // most 56.
        if (bsize > bytes.size() - at - kChunkHeaderBSize) {
            *error = "a chunk runs past the end of the file";
            return false;
        }
        const std::uint8_t* const body = chunk + kChunkHeaderBSize;
        if (IsTag(chunk, "fmt ")) {
            // The size is tested first because the later tests read up to byte 15 of the body.
            if (bsize < kFormatBSize || U16At(body) != kFormatPcm || U16At(body + 14) != 16 ||
                (U16At(body + 2) != 1 && U16At(body + 2) != 2)) {
                *error = "only 16-bit PCM, mono or stereo, is read";
                return false;
            }
            // Written before the samples are found, so *out may be partly filled when the function
            // later fails.
            out->channels = U16At(body + 2);
            out->rate = U32At(body + 4);
            haveFormat = true;
        } else if (IsTag(chunk, "data")) {
            if (!haveFormat) {
                *error = "the data chunk comes before the format chunk";
                return false;
            }
            const std::uint32_t frameBSize = 2u * out->channels;
            if (bsize < frameBSize) {
                *error = "the data chunk is shorter than one sample frame";
                return false;
            }
            // Rounds down to whole frames: 10 bytes of stereo make 2 frames of 4 bytes, so 4
            // samples are kept and the last 2 bytes dropped.
            out->samples.resize(bsize / frameBSize * out->channels);
            std::memcpy(out->samples.data(), body, out->samples.size() * 2);
            return true;
        }
        // Chunks are padded to an even size that bsize does not include: a body of 5 bytes moves
        // on by 8 + 5 + 1 = 14.
        at += kChunkHeaderBSize + bsize + (bsize & 1u);
    }
    *error = "no data chunk";
    return false;
}

} // namespace rscpack
