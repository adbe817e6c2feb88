#pragma once
// The image of a morph animation (class kMorphAnimFormat): a weight over time for each target id
// it drives. Little endian; offsets from the image's first byte.
//
//   MorphAnimHeader, then targetCount MorphAnimTarget entries at targetsOffset, each with its
//   float controller (resources/TsAnimCtrl.h).

#include <cstdint>

namespace ts::rsc {

struct MorphAnimHeader {
    std::uint32_t tag;
    std::uint32_t variant;
    float startTime;
    float endTime;
    std::uint32_t targetCount;
    std::uint32_t targetsOffset; // may be 0 when targetCount is 0
};
static_assert(sizeof(MorphAnimHeader) == 24);

struct MorphAnimTarget {
    std::uint32_t targetId; // a morph target's id
    std::uint32_t clamp;    // non-zero: the weight is kept within [min, max]
    float min;
    float max;
    std::uint32_t ctrlOffset; // the weight's float controller; required
};
static_assert(sizeof(MorphAnimTarget) == 20);

} // namespace ts::rsc
