#pragma once
// The image of a morph target (class kMorphTargetFormat): one shape as a list of vertex deltas.
// Little endian; offsets from the image's first byte.
//
//   MorphTargetHeader, then deltaCount MorphDelta records at deltasOffset.

#include "core/TsCore_MathTypes.h"

#include <cstdint>

namespace ts::rsc {

struct MorphTargetHeader {
    std::uint32_t tag;
    std::uint32_t variant;
    std::uint32_t targetId; // matched against a morph animation's target ids
    std::uint32_t deltaCount;
    std::uint32_t deltasOffset; // may be 0 when deltaCount is 0
};
static_assert(sizeof(MorphTargetHeader) == 20);

// Moves one vertex; the index is the mesh's, which only the mesh can check.
struct MorphDelta {
    ts::math::Vec3 delta;
    std::uint32_t index;
};
static_assert(sizeof(MorphDelta) == 16);

} // namespace ts::rsc
