#pragma once
// The image of a body model (class kBodyMdlClassUID): no header, little endian.
//
//   BodyMdlHeader, A skeletal animation UIDs (u32), then G BodyMdlGeom records; the image is
//   exactly 12 + 4A + 120G bytes.

#include "resources/TsRscUID.h"

#include <cstdint>

namespace rh::mdl {

inline constexpr RscClassUID kBodyMdlClassUID = 0xD34BDF29;

struct BodyMdlHeader {
    RscUID skeletonUID;
    std::uint32_t animCount;
    std::uint32_t geomCount;
};
static_assert(sizeof(BodyMdlHeader) == 12);

// A geometry attached to the body, or to one of its bones.
struct BodyMdlGeom {
    RscUID geomMdlUID;
    RscUID boneNameUID; // ts::UIDFromName of the bone's name; 0: the body itself
    float location[3];
    float rotation[4]; // quaternion x, y, z, w
    float scale[3];
    std::uint8_t unread[64];
    RscUID animUID; // transform animation; 0: none
    std::uint32_t unreadLast;
};
static_assert(sizeof(BodyMdlGeom) == 120);

} // namespace rh::mdl
