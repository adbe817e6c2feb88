#pragma once
// The image of a light model (class kLightMdlClassUID): one LightMdl record, little endian.

#include "resources/TsRscUID.h"

#include <cstdint>

namespace rh::mdl {

inline constexpr RscClassUID kLightMdlClassUID = 0xA85E7383;

struct LightMdl {
    std::uint32_t word0; // not read by the light
    float color[3];      // r, g, b
    float intensity;
    float firstPair[2];
    float secondPair[2];
};
static_assert(sizeof(LightMdl) == 36);

} // namespace rh::mdl
