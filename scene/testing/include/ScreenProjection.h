#pragma once
// Where a world point lands in a frame of the given size seen through a view and projection (or
// a camera's), in pixels from the top left.

#include "camera/RhCamera.h"

#include "core/TsCore_Math.h"

struct ScreenPoint {
    float x;
    float y;
};

inline ScreenPoint ProjectToPixels(const ts::math::Matrix& inView, const ts::math::Matrix& inProjection,
                                   const ts::math::Vec3& inWorld, const float inWidth, const float inHeight) {
    ts::math::Matrix viewProjection;
    ts::math::MatrixMultiply(&viewProjection, &inView, &inProjection);
    ts::math::Vec4 clip;
    const ts::math::Vec4 point(inWorld.x, inWorld.y, inWorld.z, 1.0f);
    D3DXVec4Transform(&clip, &point, &viewProjection);
    return {(clip.x / clip.w + 1.0f) * 0.5f * inWidth, (1.0f - clip.y / clip.w) * 0.5f * inHeight};
}

inline ScreenPoint ProjectToPixels(const RhCamera& inCamera, const ts::math::Vec3& inWorld, const float inWidth,
                                   const float inHeight) {
    return ProjectToPixels(inCamera.GetView(), inCamera.GetProjection(), inWorld, inWidth, inHeight);
}
