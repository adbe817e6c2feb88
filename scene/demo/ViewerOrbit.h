#pragma once
// Where the scene viewer's camera stands at a time: a turn round the arena in 40 s at the arena
// camera's own distance, height and downward tilt.

#include "core/TsCore_Math.h"

#include <cmath>

namespace viewer {

struct CameraPlace {
    ts::math::Vec3 location;
    ts::math::Quat rotation;
};

inline CameraPlace OrbitAt(const float inT) {
    constexpr float kRadiansPerSecond = 2.0f * 3.14159265f / 40.0f;
    constexpr float kRadius = 10.0f;
    constexpr float kHeight = 6.0f;
    constexpr float kTilt = -0.5236f;
    const float angle = kRadiansPerSecond * inT;
    CameraPlace place;
    place.location = ts::math::Vec3(kRadius * std::sin(angle), kHeight, kRadius * std::cos(angle));
    const ts::math::Quat yaw(angle, ts::math::Vec3(0.0f, 1.0f, 0.0f));
    const ts::math::Quat tilt(kTilt, ts::math::Vec3(1.0f, 0.0f, 0.0f));
    ts::math::QuatMultiply(&place.rotation, &yaw, &tilt);
    return place;
}

} // namespace viewer
