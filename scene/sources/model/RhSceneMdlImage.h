#pragma once
// The image of a scene model (class kSceneMdlClassUID): no header, an array of SceneMdlEntry
// records, little endian; the image size is a multiple of the record size.

#include "resources/TsRscUID.h"

#include <cstdint>

namespace rh::mdl {

inline constexpr RscClassUID kSceneMdlClassUID = 0x83986B1B;

struct SceneMdlEntry {
    RscUID nameUID;      // ts::UIDFromName of the node's name
    std::int32_t parent; // index of an earlier entry; -1: none
    std::uint8_t unread[8];
    RscUID modelUID; // body, geometry, camera or light model; 0: an empty node
    float location[3];
    float rotation[4]; // quaternion x, y, z, w
    float scale[3];
    float matrix[16]; // local matrix, row-major
    RscUID animUID;   // transform animation; 0: none
    std::uint32_t unreadLast;
};
static_assert(sizeof(SceneMdlEntry) == 132);

} // namespace rh::mdl
