#pragma once
// Comparisons of math values for the tests, and a fixture with the math tables ready.

#include "core/TsCore_Math.h"
#include "enginetesting/CoreModules.h"

#include "testing/TestText.h"

#include <gtest/gtest.h>

namespace mathtest {

using namespace ts::math;

inline testing::AssertionResult Near(const Vec2& a, const Vec2& b, const float tolerance = 1e-5f) {
    return tstest::NearFloats(&a.x, &b.x, 2, tolerance);
}

inline testing::AssertionResult Near(const Vec3& a, const Vec3& b, const float tolerance = 1e-5f) {
    return tstest::NearFloats(&a.x, &b.x, 3, tolerance);
}

inline testing::AssertionResult Near(const Vec4& a, const Vec4& b, const float tolerance = 1e-5f) {
    return tstest::NearFloats(&a.x, &b.x, 4, tolerance);
}

inline testing::AssertionResult Near(const Quat& a, const Quat& b, const float tolerance = 1e-5f) {
    return tstest::NearFloats(&a.x, &b.x, 4, tolerance);
}

inline testing::AssertionResult Near(const Matrix& a, const Matrix& b, const float tolerance = 1e-5f) {
    return tstest::NearFloats(&a.m[0][0], &b.m[0][0], 16, tolerance);
}

// q and -q are the same rotation.
inline testing::AssertionResult SameRotation(const Quat& a, const Quat& b, const float tolerance = 1e-5f) {
    return QuatDot(&a, &b) >= 0.0f ? Near(a, b, tolerance) : Near(a, Quat(-b.x, -b.y, -b.z, -b.w), tolerance);
}

inline Matrix Identity() {
    Matrix m;
    return *MatrixIdentity(&m);
}

inline Vec3 Rotated(const Vec3& v, const Quat& q) {
    Vec3 out;
    return *QuatRotateVec3(&out, &v, &q);
}

inline Vec3 Transformed(const Vec3& v, const Matrix& m) {
    Vec3 out;
    return *Vec3Transform(&out, &v, &m);
}

inline Matrix Product(const Matrix& a, const Matrix& b) {
    Matrix out;
    return *MatrixMultiply(&out, &a, &b);
}

class MathTest : public testing::Test {
protected:
    const tstest::CoreModules mCore{tstest::CORE_MATH};
};

} // namespace mathtest
