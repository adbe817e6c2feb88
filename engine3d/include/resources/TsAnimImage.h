#pragma once
// The image of a keyframe animation (class kAnimFormat). Little endian; offsets from the image's
// first byte, 0 meaning none.
//
//   AnimHeader, then up to five controllers (resources/TsAnimCtrl.h), one per channel, and the
//   notes (resources/TsAnimNote.h) with their names.

#include "TsAnimCtrl.h"

#include <cstdint>

namespace ts::rsc {

struct AnimHeader {
    std::uint32_t tag;
    std::uint32_t variant;
    float startTime;
    float endTime;
    std::uint8_t unused[40];
    std::uint32_t channels; // bit (1 << channel) for each controller present
    std::uint32_t ctrlOffsets[ts::anim::CHANNEL_COUNT];
    std::uint32_t noteCount;
    std::uint32_t notesOffset;
};
static_assert(sizeof(AnimHeader) == 88);

} // namespace ts::rsc
