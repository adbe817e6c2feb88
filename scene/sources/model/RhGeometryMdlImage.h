#pragma once
// The image of a geometry model (class kGeometryMdlClassUID): no header, little endian u32 words.
//
//   GeometryMdlHeader, T morph target UIDs, then M morph animation UIDs; the image is exactly
//   12 + 4T + 4M bytes.

#include "resources/TsRscUID.h"

#include <cstdint>

namespace rh::mdl {

inline constexpr RscClassUID kGeometryMdlClassUID = 0x88432231;

struct GeometryMdlHeader {
    RscUID meshUID;
    std::uint32_t morphTargetCount;
    std::uint32_t morphAnimCount;
};
static_assert(sizeof(GeometryMdlHeader) == 12);

} // namespace rh::mdl
