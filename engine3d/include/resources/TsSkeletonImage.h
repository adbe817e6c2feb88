#pragma once
// The image of a skeleton (class kSkeletonFormat). Little endian; offsets from the image's first
// byte, 0 meaning none.
//
//   SkeletonHeader, then the tables it points at: N bone UIDs (u32), the rest pose (N
//   ts::math::TRS records of 48 bytes on 16-byte boundaries) and the inverse bind matrices (N
//   ts::math::Matrix). Bones are stored parents first: a bone's parent has a smaller index, -1
//   marks a root, and the first bone is always a root.

#include <cstdint>

namespace ts::rsc {

inline constexpr std::uint32_t kRestPoseAlignment = 16;

struct SkeletonHeader {
    std::uint32_t tag;
    std::uint32_t variant;
    std::uint32_t boneCount; // above 0
    std::uint8_t unused[40];
    std::uint32_t boneUIDsOffset;
    std::uint32_t boneTableOffset; // N offsets, each 0 or inside the image; not read
    std::uint32_t tableOffsets[3]; // not read
    std::uint32_t restPoseOffset;
    std::uint32_t invBindOffset;
};
static_assert(sizeof(SkeletonHeader) == 80);

} // namespace ts::rsc
