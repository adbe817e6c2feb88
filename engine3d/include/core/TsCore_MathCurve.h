#pragma once
// Cubic curve weights and their application, and the smooth step.

#include "TsCore_MathTypes.h"

namespace ts::math {

// The Hermite weights at t of the start point, end point, start tangent and end tangent.
inline Vec4* HermiteBasis(Vec4* const out, const float inT) {
    const float t2 = inT * inT;
    const float t3 = t2 * inT;
    *out = {2.0f * t3 - 3.0f * t2 + 1.0f, 3.0f * t2 - 2.0f * t3, t3 - 2.0f * t2 + inT, t3 - t2};
    return out;
}

// The cubic Bernstein weights at t of the four control points.
inline Vec4* BernsteinBasis(Vec4* const out, const float inT) {
    const float s = 1.0f - inT;
    *out = {s * s * s, 3.0f * inT * s * s, 3.0f * inT * inT * s, inT * inT * inT};
    return out;
}

// The sum of four points weighted by the four weights.
inline Vec2* Vec2WeightedSum(Vec2* const out, const Vec2 (&inPoints)[4], const Vec4* const inWeights) {
    const float w[4] = {inWeights->x, inWeights->y, inWeights->z, inWeights->w};
    Vec2 r = {0.0f, 0.0f};
    for (int i = 0; i < 4; ++i) {
        r.x += inPoints[i].x * w[i];
        r.y += inPoints[i].y * w[i];
    }
    *out = r;
    return out;
}

inline Vec3* Vec3WeightedSum(Vec3* const out, const Vec3 (&inPoints)[4], const Vec4* const inWeights) {
    const float w[4] = {inWeights->x, inWeights->y, inWeights->z, inWeights->w};
    Vec3 r = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 4; ++i) {
        r.x += inPoints[i].x * w[i];
        r.y += inPoints[i].y * w[i];
        r.z += inPoints[i].z * w[i];
    }
    *out = r;
    return out;
}

// 0 up to e0, 1 from e1, u^2 (3 - 2u) between, with u = (x - e0) / (e1 - e0).
inline float SmoothStep(const float inE0, const float inE1, const float inX) {
    if (inX <= inE0) {
        return 0.0f;
    }
    if (inX >= inE1) {
        return 1.0f;
    }
    const float u = (inX - inE0) / (inE1 - inE0);
    return u * u * (3.0f - 2.0f * u);
}

} // namespace ts::math
