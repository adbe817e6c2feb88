#include "resources/TsSkelAnimImage.h"

#include "resources/TsRscImage.h"

#include <bit>
#include <cstring>

namespace ts::rsc {

namespace {

const std::uint32_t* MaskOf(const DeltaBlockHeader* const inBlock) {
    return reinterpret_cast<const std::uint32_t*>(inBlock + 1);
}

} // namespace

float DeltaOf(const DeltaBlockHeader& inBlock, const std::uint8_t inCode) {
    const std::uint32_t shift = (static_cast<std::uint32_t>(inBlock.shift) + 15u) & 31u;
    const std::uint32_t bits = 0x40000000u | (std::uint32_t{inCode} << shift);
    float f = 0.0f;
    std::memcpy(&f, &bits, sizeof(f));
    const float magnitude = inBlock.scale * f + inBlock.offset;
    return (inCode & 1u) != 0 ? -magnitude : magnitude;
}

bool IsDeltaBlockInImage(const void* const inImage, const std::uint32_t inBSize, const std::uint32_t inOffset,
                         const std::uint32_t inFloats) {
    const std::uint32_t words = MaskWords(inFloats);
    const std::uint64_t maskBSize = std::uint64_t{words} * sizeof(std::uint32_t);
    if (!IsInImage(inBSize, inOffset, sizeof(DeltaBlockHeader) + maskBSize, 1, 4)) {
        return false;
    }
    const auto* const block =
        reinterpret_cast<const DeltaBlockHeader*>(static_cast<const std::uint8_t*>(inImage) + inOffset);
    const std::uint32_t* const mask = MaskOf(block);
    std::uint64_t codes = 0;
    for (std::uint32_t w = 0; w < words; ++w) {
        codes += static_cast<std::uint32_t>(std::popcount(mask[w]));
    }
    const std::uint32_t tail = inFloats % 32;
    if (tail != 0 && (mask[words - 1] >> tail) != 0) {
        return false;
    }
    return sizeof(DeltaBlockHeader) + maskBSize + codes <= inBSize - inOffset;
}

void ApplyDeltaBlock(const DeltaBlockHeader* const inBlock, float* const ioState, const std::uint32_t inFloats,
                     const float inSign) {
    const std::uint32_t words = MaskWords(inFloats);
    const std::uint32_t* const mask = MaskOf(inBlock);
    const auto* code = reinterpret_cast<const std::uint8_t*>(mask + words);
    for (std::uint32_t w = 0; w < words; ++w) {
        for (std::uint32_t bits = mask[w]; bits != 0; bits &= bits - 1) {
            const std::uint32_t k = w * 32 + static_cast<std::uint32_t>(std::countr_zero(bits));
            ioState[k] += inSign * DeltaOf(*inBlock, *code++);
        }
    }
}

} // namespace ts::rsc
