#pragma once
// The quantiser of skeletal animation deltas. The engine only decodes: each block adds to the
// state it has, so each block is coded against the state the engine will have decoded by then,
// and the quantisation error of one key never carries into the next.

#include "ImageBuilder.h"

#include <cstdint>
#include <vector>

namespace rscpack {

// The delta table of a state through the given per-key values (keys x floats, key 0 the base):
// K block offsets, block k taking the decoded state to key k + 1's values and the last block
// empty. The table's offset.
std::uint32_t AppendDeltaTable(ImageBuilder& image, const std::vector<std::vector<float>>& keys);

} // namespace rscpack
