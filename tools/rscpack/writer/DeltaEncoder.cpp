/*
 * Quantises the change from each key to the next into one byte per changed float. EncodeStep picks
 * a scale and offset for the step, marks the changed floats in a bit mask and chooses a code for
 * each; AppendDeltaTable writes the blocks and replays each one through ApplyDeltaBlock. The
 * replay result is the start of the next step, so the blocks have to be made in key order.
 */
#include "DeltaEncoder.h"

#include "resources/TsSkelAnimImage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rscpack {

namespace {

using ts::rsc::DeltaBlockHeader;

// With shift 0 a code c gives f = 2 + c / 128; even codes add, odd ones subtract.
constexpr float kCodeSteps = 128.0f;
// The highest even code; with code 0 it bounds the range that BlockScale maps the magnitudes onto.
constexpr int kMaxEvenCode = 254;

struct Block {
    DeltaBlockHeader header;
    std::vector<std::uint32_t> mask;
    std::vector<std::uint8_t> codes;
};

// Scale and offset spread the 128 even (or odd) codes over the magnitudes to code.
DeltaBlockHeader BlockScale(const std::vector<float>& needed) {
    float least = 0.0f;
    float most = 0.0f;
    bool any = false;
    for (const float delta : needed) {
        // Unchanged floats get no code, so they must not pull the smallest magnitude down to 0.
        if (delta != 0.0f) {
            const float magnitude = std::fabs(delta);
            least = any ? std::min(least, magnitude) : magnitude;
            most = any ? std::max(most, magnitude) : magnitude;
            any = true;
        }
    }
    // For magnitudes from 1 to 3 the scale is 2 * 128 / 254 = 1.00787 and the offset 1 - 2.01575 =
    // -1.01575. Code 0 (f = 2) then gives 1, and code 254 (f = 3.984375) gives 3.
    const float scale = (most - least) * kCodeSteps / static_cast<float>(kMaxEvenCode);
    return {scale, least - 2.0f * scale, 0};
}

// The code whose decoded change lands closest to the wanted value from the decoded one.
std::uint8_t BestCode(const DeltaBlockHeader& header, const float decoded, const float wanted) {
    const float needed = wanted - decoded;
    const int parity = needed < 0.0f ? 1 : 0;
    // Inverts the decoding. The scale is 0 when all the coded magnitudes are equal; the offset
    // alone then carries the value, and the division has to be avoided.
    const float position = header.scale != 0.0f ? (std::fabs(needed) - header.offset) / header.scale - 2.0f : 0.0f;
    const int guess = static_cast<int>(std::lround(position * kCodeSteps));
    int best = parity;
    float bestError = std::numeric_limits<float>::infinity();
    // The rounded guess may have the wrong parity for the sign, so its neighbours are tried as
    // well. The error is taken on the sum with the decoded value, which includes the float
    // rounding of that addition.
    for (int candidate = guess - 3; candidate <= guess + 3; ++candidate) {
        if (candidate < 0 || candidate > 255 || (candidate & 1) != parity) {
            continue;
        }
        const float error =
            std::fabs(decoded + ts::rsc::DeltaOf(header, static_cast<std::uint8_t>(candidate)) - wanted);
        if (error < bestError) {
            best = candidate;
            bestError = error;
        }
    }
    return static_cast<std::uint8_t>(best);
}

Block EncodeStep(const std::vector<float>& decoded, const std::vector<float>& wanted) {
    std::vector<float> needed(decoded.size());
    for (std::size_t k = 0; k < decoded.size(); ++k) {
        needed[k] = wanted[k] - decoded[k];
    }
    Block block = {BlockScale(needed),
                   std::vector<std::uint32_t>(ts::rsc::MaskWords(static_cast<std::uint32_t>(decoded.size())), 0),
                   {}};
    for (std::size_t k = 0; k < decoded.size(); ++k) {
        if (needed[k] != 0.0f) {
            // Codes are stored only for set bits and in ascending k, so the nth set bit owns the
            // nth code. Float 37 is bit 5 of word 1.
            block.mask[k / 32] |= 1u << (k % 32);
            block.codes.push_back(BestCode(block.header, decoded[k], wanted[k]));
        }
    }
    return block;
}

std::uint32_t AppendBlock(ImageBuilder& image, const Block& block) {
    const std::uint32_t offset = image.Append(&block.header, 1, 4);
    image.Append(block.mask);
    image.Append(block.codes, 1);
    return offset;
}

} // namespace

std::uint32_t AppendDeltaTable(ImageBuilder& image, const std::vector<std::vector<float>>& keys) {
    // The offsets are not known until the blocks are appended, so the table is reserved as zeros
    // and patched at the end. At least one key is needed, since the base state is keys.front().
    std::vector<std::uint32_t> offsets(keys.size(), 0);
    const std::uint32_t table = image.Append(offsets, 4);
    std::vector<float> decoded = keys.front();
    const std::uint32_t floats = static_cast<std::uint32_t>(decoded.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const Block block = k + 1 < keys.size()
                                ? EncodeStep(decoded, keys[k + 1])
                                : Block{{0.0f, 0.0f, 0}, std::vector<std::uint32_t>(ts::rsc::MaskWords(floats), 0), {}};
        offsets[k] = AppendBlock(image, block);
        // Decoded as the engine decodes, so the next step starts from the engine's state.
        ImageBuilder replay(0);
        AppendBlock(replay, block);
        const std::vector<std::uint8_t> bytes = replay.Take();
        ts::rsc::ApplyDeltaBlock(reinterpret_cast<const DeltaBlockHeader*>(bytes.data()), decoded.data(), floats, 1.0f);
    }
    for (std::size_t k = 0; k < offsets.size(); ++k) {
        image.Put(table + k * sizeof(std::uint32_t), offsets[k]);
    }
    return table;
}

} // namespace rscpack
