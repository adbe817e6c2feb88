#pragma once
// The image of a skeletal animation (class kSkelAnimFormat). Little endian; offsets from the
// image's first byte, 0 meaning none.
//
//   SkelAnimHeader; per track its bone-name UID, its flags, its base translation (3 floats) and
//   rotation (4 floats); per key k < K, in each delta table that exists, the offset of the delta
//   block that takes the state from key k to key k + 1 (block K - 1 exists and is never played);
//   the notes (resources/TsAnimNote.h).
//
//   Delta block, 4-byte aligned, over a state of F floats (3T translations or 4T rotations):
//   DeltaBlockHeader, MaskWords(F) u32 words whose bit k (k mod 32 of word k / 32) marks float k
//   as changing, then one code byte per set bit in increasing k (see DeltaOf).

#include <cstdint>

namespace ts::rsc {

enum SkelAnimTrackFlags : std::uint8_t {
    TRACK_TRANSLATION = 1,
    TRACK_ROTATION = 2,
};

struct SkelAnimHeader {
    std::uint32_t tag;
    std::uint32_t variant;
    std::uint32_t trackCount;
    std::uint32_t keyCount;
    float startTime;
    float endTime;
    float keyRate; // keys per second
    std::uint8_t unused[40];
    std::uint32_t trackUIDsOffset;
    std::uint32_t trackFlagsOffset;
    std::uint32_t baseTranslationsOffset;
    std::uint32_t baseRotationsOffset;
    std::uint32_t translationDeltasOffset; // 0: the translations never change
    std::uint32_t rotationDeltasOffset;    // 0: the rotations never change
    std::uint32_t noteCount;
    std::uint32_t notesOffset;
    std::uint32_t unread;
};
static_assert(sizeof(SkelAnimHeader) == 104);

struct DeltaBlockHeader {
    float scale;
    float offset;
    std::int32_t shift;
};
static_assert(sizeof(DeltaBlockHeader) == 12);

inline constexpr std::uint32_t MaskWords(const std::uint32_t inFloats) {
    return (inFloats + 31) / 32;
}

// The change a code byte stands for: scale x f + offset, negated when bit 0 of the code is set,
// where f is the float of bits 0x40000000 | (code << ((shift + 15) mod 32)). With shift 0 the
// code fills the top mantissa bits of 2.0: f = 2 + code / 128.
float DeltaOf(const DeltaBlockHeader& inBlock, std::uint8_t inCode);

// A block over a state of floats floats lies at offset inside the image: aligned, its mask words
// and code bytes inside, no mask bit at or past the state's end.
bool IsDeltaBlockInImage(const void* inImage, std::uint32_t inBSize, std::uint32_t inOffset, std::uint32_t inFloats);

// Adds (sign 1) or subtracts (sign -1) a checked block to the state of floats floats.
void ApplyDeltaBlock(const DeltaBlockHeader* inBlock, float* ioState, std::uint32_t inFloats, float inSign);

} // namespace ts::rsc
