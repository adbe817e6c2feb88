#include "core/TsCore_Math.h"

#include "MathExpect.h"
#include "testing/ReportCapture.h"

#include <gtest/gtest.h>

using namespace ts::math;
using mathtest::MathTest;
using mathtest::Near;

namespace {

// Rows with a w column, so that point and direction transforms differ in every component.
Matrix Affine() {
    const Vec3 axis = {1.0f, 2.0f, 3.0f};
    Matrix m;
    MatrixRotationAxis(&m, &axis, 0.7f);
    m.m[3][0] = 5.0f;
    m.m[3][1] = -6.0f;
    m.m[3][2] = 7.0f;
    m.m[0][3] = 0.5f;
    return m;
}

} // namespace

TEST_F(MathTest, NormalizingGivesUnitLengthAndKeepsZero) {
    Vec3 v = {3.0f, 0.0f, -4.0f};
    EXPECT_TRUE(Near(*Vec3Normalize(&v, &v), {0.6f, 0.0f, -0.8f}));
    Vec3 zero3 = {0.0f, 0.0f, 0.0f};
    EXPECT_TRUE(Near(*Vec3Normalize(&zero3, &zero3), {0.0f, 0.0f, 0.0f}, 0.0f));
    Vec2 zero2 = {0.0f, 0.0f};
    EXPECT_TRUE(Near(*Vec2Normalize(&zero2, &zero2), {0.0f, 0.0f}, 0.0f));
    Vec4 v4 = {1.0f, 1.0f, 1.0f, 1.0f};
    EXPECT_TRUE(Near(*Vec4Normalize(&v4, &v4), {0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(Vec4Length(&v4), 1.0f);
    Vec2 v2 = {-5.0f, 12.0f};
    EXPECT_EQ(Vec2Length(&v2), 13.0f);
}

TEST_F(MathTest, VectorArithmeticWithAliasedOutputs) {
    const Vec3 a = {1.0f, -2.0f, 3.0f};
    const Vec3 b = {4.0f, 0.5f, -1.0f};
    Vec3 v = a;
    EXPECT_TRUE(Near(*Vec3Cross(&v, &v, &b), {2.0f - 1.5f, 12.0f + 1.0f, 0.5f + 8.0f}));
    EXPECT_TRUE(Near(a.cross(b), v));
    EXPECT_EQ(Vec3Dot(&a, &b), 4.0f - 1.0f - 3.0f);
    EXPECT_EQ(a.dot(b), Vec3Dot(&a, &b));
    EXPECT_TRUE(Near(*Vec3Minimize(&v, &a, &b), {1.0f, -2.0f, -1.0f}, 0.0f));
    EXPECT_TRUE(Near(*Vec3Maximize(&v, &a, &b), {4.0f, 0.5f, 3.0f}, 0.0f));
    EXPECT_TRUE(Near(*Vec3Lerp(&v, &a, &b, 0.25f), {1.75f, -1.375f, 2.0f}));
    EXPECT_TRUE(Near(*Vec3Multiply(&v, &a, &b), {4.0f, -1.0f, -3.0f}, 0.0f));
    EXPECT_TRUE(Near(a + b - b, a, 0.0f));
    EXPECT_TRUE(Near(-a * 2.0f, {-2.0f, 4.0f, -6.0f}, 0.0f));
    v = a;
    v += b;
    v *= 0.5f;
    EXPECT_TRUE(Near(v, {2.5f, -0.75f, 1.0f}, 0.0f));

    const Vec4 c = {1.0f, 2.0f, 3.0f, 4.0f};
    const Vec4 d = {-1.0f, 0.0f, 5.0f, 2.0f};
    Vec4 w = c;
    EXPECT_TRUE(Near(*Vec4Lerp(&w, &w, &d, 0.5f), {0.0f, 1.0f, 4.0f, 3.0f}));
    EXPECT_TRUE(Near(*Vec4Sub(&w, &c, &d), {2.0f, 2.0f, -2.0f, 2.0f}, 0.0f));
    EXPECT_TRUE(Near(*Vec4Maximize(&w, &c, &d), {1.0f, 2.0f, 5.0f, 4.0f}, 0.0f));
    EXPECT_EQ(Vec4Dot(&c, &d), -1.0f + 15.0f + 8.0f);
    const Vec2 e = {1.0f, 2.0f};
    const Vec2 f = {3.0f, -2.0f};
    Vec2 g;
    EXPECT_TRUE(Near(*Vec2Lerp(&g, &e, &f, 0.5f), {2.0f, 0.0f}));
    EXPECT_TRUE(Near(*Vec2Minimize(&g, &e, &f), {1.0f, -2.0f}, 0.0f));
}

TEST_F(MathTest, PointsAndDirectionsTransformDifferently) {
    const Matrix m = Affine();
    const Vec3 v = {1.0f, -1.0f, 2.0f};
    Vec3 direction;
    Vec3TransformNormal(&direction, &v, &m);
    Vec3 point;
    Vec3Transform(&point, &v, &m);
    EXPECT_TRUE(Near(point, direction + m.translation())) << "no division by w";
    EXPECT_TRUE(Near(v * m, point, 0.0f));

    const Vec2 v2 = {1.0f, -1.0f};
    Vec2 p2;
    Vec2 d2;
    Vec2Transform(&p2, &v2, &m);
    Vec2TransformNormal(&d2, &v2, &m);
    const Vec3 flat = {1.0f, -1.0f, 0.0f};
    EXPECT_TRUE(Near(p2, {Vec3(flat * m).x, Vec3(flat * m).y}));
    Vec3 flatDirection;
    Vec3TransformNormal(&flatDirection, &flat, &m);
    EXPECT_TRUE(Near(d2, {flatDirection.x, flatDirection.y}));

    const Vec4 v4 = {1.0f, -1.0f, 2.0f, 3.0f};
    Vec4 out4;
    Vec4TransformXyz(&out4, &v4, &m);
    EXPECT_TRUE(Near(out4, {point.x, point.y, point.z, 3.0f}));
    Vec4Transform(&out4, &v4, &m);
    EXPECT_NEAR(out4.w, 1.0f * 0.5f + 3.0f, 1e-6f);
}

TEST_F(MathTest, WeightedAndAccumulatedTransforms) {
    const Matrix m = Affine();
    const Vec3 v = {0.5f, 2.0f, -1.0f};
    const Vec3 point = v * m;
    Vec3 direction;
    Vec3TransformNormal(&direction, &v, &m);
    const Vec3 start = {10.0f, 20.0f, 30.0f};

    Vec3 out;
    EXPECT_TRUE(Near(*Vec3TransformWeighted(&out, &v, &m, 0.25f), point * 0.25f));
    out = start;
    EXPECT_TRUE(Near(*Vec3TransformAccumulate(&out, &v, &m), start + point));
    out = start;
    EXPECT_TRUE(Near(*Vec3TransformWeightedAccumulate(&out, &v, &m, 0.25f), start + point * 0.25f));
    EXPECT_TRUE(Near(*Vec3TransformNormalWeighted(&out, &v, &m, 0.5f), direction * 0.5f));
    out = start;
    EXPECT_TRUE(Near(*Vec3TransformNormalAccumulate(&out, &v, &m), start + direction));
    out = start;
    EXPECT_TRUE(Near(*Vec3TransformNormalWeightedAccumulate(&out, &v, &m, 0.5f), start + direction * 0.5f));

    const Vec4 v4 = {0.5f, 2.0f, -1.0f, 1.0f};
    Vec4 full;
    Vec4Transform(&full, &v4, &m);
    const Vec4 start4 = {1.0f, 1.0f, 1.0f, 1.0f};
    Vec4 out4;
    EXPECT_TRUE(Near(*Vec4TransformWeighted(&out4, &v4, &m, 2.0f),
                     {2.0f * full.x, 2.0f * full.y, 2.0f * full.z, 2.0f * full.w}));
    out4 = start4;
    EXPECT_TRUE(
        Near(*Vec4TransformAccumulate(&out4, &v4, &m), {1.0f + full.x, 1.0f + full.y, 1.0f + full.z, 1.0f + full.w}));
    out4 = start4;
    EXPECT_TRUE(Near(*Vec4TransformWeightedAccumulate(&out4, &v4, &m, 2.0f),
                     {1.0f + 2.0f * full.x, 1.0f + 2.0f * full.y, 1.0f + 2.0f * full.z, 1.0f + 2.0f * full.w}));
}

TEST_F(MathTest, DividingAVec4ByZeroAssertsAndKeepsIt) {
    Vec4 v = {2.0f, 4.0f, 6.0f, 8.0f};
    v /= 2.0f;
    EXPECT_TRUE(Near(v, {1.0f, 2.0f, 3.0f, 4.0f}, 0.0f));
    tstest::ReportCapture capture;
    v /= 0.0f;
    ASSERT_EQ(capture.Errors().size(), 1u);
    EXPECT_EQ(capture.Errors()[0], "Assert has failed on inF != 0.0f");
    EXPECT_TRUE(Near(v, {1.0f, 2.0f, 3.0f, 4.0f}, 0.0f));
    EXPECT_TRUE(Near(Vec4(Vec3(1.0f, 2.0f, 3.0f)), {1.0f, 2.0f, 3.0f, 1.0f}, 0.0f));
}

TEST_F(MathTest, ClipFlagsAgainstTheAbsoluteW) {
    struct Case {
        Vec4 v;
        std::uint32_t flags;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f, 1.0f}, 0},
        {{1.0f, -1.0f, 1.0f, 1.0f}, 0},
        {{1.5f, 0.0f, 0.0f, 1.0f}, 1},
        {{-1.5f, 0.0f, 0.0f, 1.0f}, 2},
        {{0.0f, 2.0f, 0.0f, 1.0f}, 4},
        {{0.0f, -2.0f, 0.0f, 1.0f}, 8},
        {{0.0f, 0.0f, 3.0f, 2.0f}, 16},
        {{0.0f, 0.0f, -3.0f, 2.0f}, 32},
        {{3.0f, 3.0f, -3.0f, -2.0f}, 1 | 4 | 32},
        {{0.5f, 0.5f, 0.5f, 0.0f}, 1 | 4 | 16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Vec4ClipFlags(&c.v), c.flags) << c.v.x << " " << c.v.y << " " << c.v.z << " " << c.v.w;
    }
}

TEST_F(MathTest, BasisAroundADirectionIsOrthonormal) {
    const Vec3 directions[] = {{0.0f, 0.0f, 5.0f},  {1.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f},  {0.0f, -1.0f, 0.0f},
                               {0.3f, 0.79f, 0.5f}, {0.1f, 0.9f, 0.1f}, {-1.0f, -1.0f, 1.0f}};
    for (const Vec3& direction : directions) {
        Vec3 first;
        Vec3 second;
        Vec3 d;
        Vec3BuildBasis(&first, &second, &d, &direction);
        Vec3 expected;
        EXPECT_TRUE(Near(d, *Vec3Normalize(&expected, &direction)));
        EXPECT_NEAR(Vec3Length(&first), 1.0f, 1e-6f);
        EXPECT_NEAR(Vec3Length(&second), 1.0f, 1e-6f);
        EXPECT_NEAR(Vec3Dot(&first, &second), 0.0f, 1e-6f);
        EXPECT_NEAR(Vec3Dot(&first, &d), 0.0f, 1e-6f);
        EXPECT_NEAR(Vec3Dot(&second, &d), 0.0f, 1e-6f);
        // (first, second, d) is right-handed in the cross-product sense: first x second = d.
        EXPECT_TRUE(Near(first.cross(second), d)) << direction.x << " " << direction.y << " " << direction.z;
    }
    // Away from Y, the first axis is Y x d; along Y, the second is d x X.
    Vec3 first;
    Vec3 second;
    const Vec3 forward = {0.0f, 0.0f, 1.0f};
    Vec3BuildBasis(&first, &second, nullptr, &forward);
    EXPECT_TRUE(Near(first, {1.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Near(second, {0.0f, 1.0f, 0.0f}));
    const Vec3 up = {0.0f, 1.0f, 0.0f};
    Vec3BuildBasis(nullptr, &second, nullptr, &up);
    EXPECT_TRUE(Near(second, {0.0f, 0.0f, -1.0f}));
}

TEST_F(MathTest, NegatedBasisFlipsOnlyTheSecondAxis) {
    const Vec3 directions[] = {{0.0f, 0.0f, 5.0f}, {0.0f, -2.0f, 0.0f}, {0.3f, 0.79f, 0.5f}, {-1.0f, -1.0f, 1.0f}};
    for (const Vec3& direction : directions) {
        Vec3 first;
        Vec3 second;
        Vec3 d;
        Vec3BuildBasis(&first, &second, &d, &direction);
        Vec3 negatedFirst;
        Vec3 negatedSecond;
        Vec3 negatedD;
        Vec3BuildBasisSecondNegated(&negatedFirst, &negatedSecond, &negatedD, &direction);
        EXPECT_TRUE(Near(negatedFirst, first));
        EXPECT_TRUE(Near(negatedSecond, -second));
        EXPECT_TRUE(Near(negatedD, d));
        EXPECT_TRUE(Near(negatedFirst.cross(negatedSecond), -d))
            << direction.x << " " << direction.y << " " << direction.z;
    }
    Vec3 second;
    const Vec3 forward = {0.0f, 0.0f, 1.0f};
    Vec3BuildBasisSecondNegated(nullptr, &second, nullptr, &forward);
    EXPECT_TRUE(Near(second, {0.0f, -1.0f, 0.0f})) << "each output may be null";
}

TEST_F(MathTest, FourDimensionalCrossIsOrthogonal) {
    const Vec4 a = {1.0f, 2.0f, 0.0f, -1.0f};
    const Vec4 b = {0.0f, 1.0f, 3.0f, 1.0f};
    const Vec4 c = {2.0f, 0.0f, 1.0f, 1.0f};
    Vec4 out;
    Vec4Cross(&out, &a, &b, &c);
    EXPECT_GT(Vec4Length(&out), 1.0f);
    for (const Vec4* v : {&a, &b, &c}) {
        EXPECT_NEAR(Vec4Dot(&out, v), 0.0f, 1e-5f);
    }
}
