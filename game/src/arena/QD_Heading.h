#pragma once
// Headings about the vertical (0, 1, 0), the axis bodies and projectiles turn on.

#include "core/TsCore_MathTypes.h"

#include <cmath>

// The turn about the vertical that brings the z axis onto the direction's horizontal part, over the
// whole circle: a direction towards -z is not taken for one towards +z.
inline float QD_heading_towards(const ts::math::Vec3& direction) {
    return std::atan2(direction.x, direction.z);
}
