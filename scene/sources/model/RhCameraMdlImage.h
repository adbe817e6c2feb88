#pragma once
// The image of a camera model (class kCameraMdlClassUID): one CameraMdl record, little endian.

#include "resources/TsRscUID.h"

#include <cstdint>

namespace rh::mdl {

inline constexpr RscClassUID kCameraMdlClassUID = 0xCF5D0DB4;
inline constexpr std::uint32_t kCameraControllerCount = 8;

struct CameraMdl {
    float value0; // not read by the camera
    float fov;    // vertical, radians
    float value8; // not read by the camera
    float aspect;
    float nearPlane;
    float farPlane;
    float pair24[2]; // not read by the camera
    // Controller 1 comes first, then controller 0 (the fov), then controllers 2 to 7.
    RscUID animUIDs[kCameraControllerCount];
};
static_assert(sizeof(CameraMdl) == 64);

// The slot of animUIDs that holds the animation of camera controller k.
constexpr std::uint32_t CameraAnimSlot(const std::uint32_t inController) {
    return inController < 2 ? 1 - inController : inController;
}

} // namespace rh::mdl
