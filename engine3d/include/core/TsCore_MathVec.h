#pragma once
// Vector operations. Each takes its output first and returns it; the output may be one of the inputs.

#include "TsCore_Assert.h"
#include "TsCore_MathScalar.h"
#include "TsCore_MathTypes.h"
#include "d3dx9/Vector.h"

#include <cstdint>

namespace ts::math {

// Vec2

inline Vec2* Vec2Copy(Vec2* const out, const Vec2* const inV) {
    if (out != inV) {
        *out = *inV;
    }
    return out;
}

inline Vec2* Vec2Zero(Vec2* const out) {
    *out = {0.0f, 0.0f};
    return out;
}

inline float Vec2Dot(const Vec2* const inA, const Vec2* const inB) {
    return inA->x * inB->x + inA->y * inB->y;
}
inline float Vec2LengthSq(const Vec2* const inV) {
    return Vec2Dot(inV, inV);
}
inline float Vec2Length(const Vec2* const inV) {
    return Sqrt(Vec2LengthSq(inV));
}

// A zero vector stays zero.
inline Vec2* Vec2Normalize(Vec2* const out, const Vec2* const inV) {
    D3DXVec2Normalize(out, inV);
    return out;
}

inline Vec2* Vec2Add(Vec2* const out, const Vec2* const inA, const Vec2* const inB) {
    *out = {inA->x + inB->x, inA->y + inB->y};
    return out;
}

inline Vec2* Vec2Sub(Vec2* const out, const Vec2* const inA, const Vec2* const inB) {
    *out = {inA->x - inB->x, inA->y - inB->y};
    return out;
}

inline Vec2* Vec2Multiply(Vec2* const out, const Vec2* const inA, const Vec2* const inB) {
    *out = {inA->x * inB->x, inA->y * inB->y};
    return out;
}

inline Vec2* Vec2Minimize(Vec2* const out, const Vec2* const inA, const Vec2* const inB) {
    *out = {inA->x < inB->x ? inA->x : inB->x, inA->y < inB->y ? inA->y : inB->y};
    return out;
}

inline Vec2* Vec2Maximize(Vec2* const out, const Vec2* const inA, const Vec2* const inB) {
    *out = {inA->x > inB->x ? inA->x : inB->x, inA->y > inB->y ? inA->y : inB->y};
    return out;
}

inline Vec2* Vec2Scale(Vec2* const out, const Vec2* const inV, const float inS) {
    *out = {inV->x * inS, inV->y * inS};
    return out;
}

inline Vec2* Vec2Lerp(Vec2* const out, const Vec2* const inA, const Vec2* const inB, const float inT) {
    *out = {inA->x + inT * (inB->x - inA->x), inA->y + inT * (inB->y - inA->y)};
    return out;
}

// As the point (x, y, 0, 1).
inline Vec2* Vec2Transform(Vec2* const out, const Vec2* const inV, const Matrix* const inM) {
    const auto& m = inM->m;
    *out = {inV->x * m[0][0] + inV->y * m[1][0] + m[3][0], inV->x * m[0][1] + inV->y * m[1][1] + m[3][1]};
    return out;
}

// As the direction (x, y, 0, 0).
inline Vec2* Vec2TransformNormal(Vec2* const out, const Vec2* const inV, const Matrix* const inM) {
    const auto& m = inM->m;
    *out = {inV->x * m[0][0] + inV->y * m[1][0], inV->x * m[0][1] + inV->y * m[1][1]};
    return out;
}

// Vec3

inline Vec3* Vec3Copy(Vec3* const out, const Vec3* const inV) {
    if (out != inV) {
        *out = *inV;
    }
    return out;
}

inline Vec3* Vec3Zero(Vec3* const out) {
    *out = {0.0f, 0.0f, 0.0f};
    return out;
}

inline float Vec3Dot(const Vec3* const inA, const Vec3* const inB) {
    return inA->x * inB->x + inA->y * inB->y + inA->z * inB->z;
}

inline float Vec3LengthSq(const Vec3* const inV) {
    return Vec3Dot(inV, inV);
}
inline float Vec3Length(const Vec3* const inV) {
    return Sqrt(Vec3LengthSq(inV));
}

// A zero vector stays zero.
inline Vec3* Vec3Normalize(Vec3* const out, const Vec3* const inV) {
    D3DXVec3Normalize(out, inV);
    return out;
}

inline Vec3* Vec3Cross(Vec3* const out, const Vec3* const inA, const Vec3* const inB) {
    *out = {inA->y * inB->z - inA->z * inB->y, inA->z * inB->x - inA->x * inB->z, inA->x * inB->y - inA->y * inB->x};
    return out;
}

inline Vec3* Vec3Add(Vec3* const out, const Vec3* const inA, const Vec3* const inB) {
    *out = {inA->x + inB->x, inA->y + inB->y, inA->z + inB->z};
    return out;
}

inline Vec3* Vec3Sub(Vec3* const out, const Vec3* const inA, const Vec3* const inB) {
    *out = {inA->x - inB->x, inA->y - inB->y, inA->z - inB->z};
    return out;
}

inline Vec3* Vec3Multiply(Vec3* const out, const Vec3* const inA, const Vec3* const inB) {
    *out = {inA->x * inB->x, inA->y * inB->y, inA->z * inB->z};
    return out;
}

inline Vec3* Vec3Minimize(Vec3* const out, const Vec3* const inA, const Vec3* const inB) {
    *out = {inA->x < inB->x ? inA->x : inB->x, inA->y < inB->y ? inA->y : inB->y, inA->z < inB->z ? inA->z : inB->z};
    return out;
}

inline Vec3* Vec3Maximize(Vec3* const out, const Vec3* const inA, const Vec3* const inB) {
    *out = {inA->x > inB->x ? inA->x : inB->x, inA->y > inB->y ? inA->y : inB->y, inA->z > inB->z ? inA->z : inB->z};
    return out;
}

inline Vec3* Vec3Scale(Vec3* const out, const Vec3* const inV, const float inS) {
    *out = {inV->x * inS, inV->y * inS, inV->z * inS};
    return out;
}

inline Vec3* Vec3Lerp(Vec3* const out, const Vec3* const inA, const Vec3* const inB, const float inT) {
    *out = {inA->x + inT * (inB->x - inA->x), inA->y + inT * (inB->y - inA->y), inA->z + inT * (inB->z - inA->z)};
    return out;
}

// xyz of (v, 1) * M, without division by w.
inline Vec3* Vec3Transform(Vec3* const out, const Vec3* const inV, const Matrix* const inM) {
    D3DXVECTOR4 r;
    D3DXVec3Transform(&r, inV, inM);
    *out = {r.x, r.y, r.z};
    return out;
}

// v * the upper 3x3 part of M.
inline Vec3* Vec3TransformNormal(Vec3* const out, const Vec3* const inV, const Matrix* const inM) {
    D3DXVec3TransformNormal(out, inV, inM);
    return out;
}

// The weighted forms multiply the result by a skinning weight; the accumulate forms add it to out.

inline Vec3* Vec3TransformWeighted(Vec3* const out, const Vec3* const inV, const Matrix* const inM, const float inW) {
    return Vec3Scale(out, Vec3Transform(out, inV, inM), inW);
}

inline Vec3* Vec3TransformAccumulate(Vec3* const out, const Vec3* const inV, const Matrix* const inM) {
    Vec3 r;
    return Vec3Add(out, out, Vec3Transform(&r, inV, inM));
}

inline Vec3* Vec3TransformWeightedAccumulate(Vec3* const out, const Vec3* const inV, const Matrix* const inM,
                                             const float inW) {
    Vec3 r;
    return Vec3Add(out, out, Vec3TransformWeighted(&r, inV, inM, inW));
}

inline Vec3* Vec3TransformNormalWeighted(Vec3* const out, const Vec3* const inV, const Matrix* const inM,
                                         const float inW) {
    return Vec3Scale(out, Vec3TransformNormal(out, inV, inM), inW);
}

inline Vec3* Vec3TransformNormalAccumulate(Vec3* const out, const Vec3* const inV, const Matrix* const inM) {
    Vec3 r;
    return Vec3Add(out, out, Vec3TransformNormal(&r, inV, inM));
}

inline Vec3* Vec3TransformNormalWeightedAccumulate(Vec3* const out, const Vec3* const inV, const Matrix* const inM,
                                                   const float inW) {
    Vec3 r;
    return Vec3Add(out, out, Vec3TransformNormalWeighted(&r, inV, inM, inW));
}

// An orthonormal basis around a direction: d = the normalised direction; while d is not close to the Y axis
// the first axis is Y x d and the second d x first, otherwise the second is d x X and the first second x d.
// Each output may be null.
void Vec3BuildBasis(Vec3* outFirst, Vec3* outSecond, Vec3* outDirection, const Vec3* inDirection);
// The same basis with the second axis negated, so that first x second = -d.
void Vec3BuildBasisSecondNegated(Vec3* outFirst, Vec3* outSecond, Vec3* outDirection, const Vec3* inDirection);

// Vec4

inline Vec4* Vec4Copy(Vec4* const out, const Vec4* const inV) {
    if (out != inV) {
        *out = *inV;
    }
    return out;
}

inline Vec4* Vec4Zero(Vec4* const out) {
    *out = {0.0f, 0.0f, 0.0f, 0.0f};
    return out;
}

inline float Vec4Dot(const Vec4* const inA, const Vec4* const inB) {
    return inA->x * inB->x + inA->y * inB->y + inA->z * inB->z + inA->w * inB->w;
}

inline float Vec4LengthSq(const Vec4* const inV) {
    return Vec4Dot(inV, inV);
}
inline float Vec4Length(const Vec4* const inV) {
    return Sqrt(Vec4LengthSq(inV));
}

// A zero vector stays zero.
inline Vec4* Vec4Normalize(Vec4* const out, const Vec4* const inV) {
    D3DXVec4Normalize(out, inV);
    return out;
}

// The four-dimensional cross product: orthogonal to the three inputs.
inline Vec4* Vec4Cross(Vec4* const out, const Vec4* const inA, const Vec4* const inB, const Vec4* const inC) {
    D3DXVec4Cross(out, inA, inB, inC);
    return out;
}

inline Vec4* Vec4Add(Vec4* const out, const Vec4* const inA, const Vec4* const inB) {
    *out = {inA->x + inB->x, inA->y + inB->y, inA->z + inB->z, inA->w + inB->w};
    return out;
}

inline Vec4* Vec4Sub(Vec4* const out, const Vec4* const inA, const Vec4* const inB) {
    *out = {inA->x - inB->x, inA->y - inB->y, inA->z - inB->z, inA->w - inB->w};
    return out;
}

inline Vec4* Vec4Multiply(Vec4* const out, const Vec4* const inA, const Vec4* const inB) {
    *out = {inA->x * inB->x, inA->y * inB->y, inA->z * inB->z, inA->w * inB->w};
    return out;
}

inline Vec4* Vec4Minimize(Vec4* const out, const Vec4* const inA, const Vec4* const inB) {
    *out = {inA->x < inB->x ? inA->x : inB->x, inA->y < inB->y ? inA->y : inB->y, inA->z < inB->z ? inA->z : inB->z,
            inA->w < inB->w ? inA->w : inB->w};
    return out;
}

inline Vec4* Vec4Maximize(Vec4* const out, const Vec4* const inA, const Vec4* const inB) {
    *out = {inA->x > inB->x ? inA->x : inB->x, inA->y > inB->y ? inA->y : inB->y, inA->z > inB->z ? inA->z : inB->z,
            inA->w > inB->w ? inA->w : inB->w};
    return out;
}

inline Vec4* Vec4Scale(Vec4* const out, const Vec4* const inV, const float inS) {
    *out = {inV->x * inS, inV->y * inS, inV->z * inS, inV->w * inS};
    return out;
}

inline Vec4* Vec4Lerp(Vec4* const out, const Vec4* const inA, const Vec4* const inB, const float inT) {
    *out = {inA->x + inT * (inB->x - inA->x), inA->y + inT * (inB->y - inA->y), inA->z + inT * (inB->z - inA->z),
            inA->w + inT * (inB->w - inA->w)};
    return out;
}

inline Vec4* Vec4Transform(Vec4* const out, const Vec4* const inV, const Matrix* const inM) {
    D3DXVec4Transform(out, inV, inM);
    return out;
}

// The xyz part transformed as a point; w is kept.
inline Vec4* Vec4TransformXyz(Vec4* const out, const Vec4* const inV, const Matrix* const inM) {
    const float w = inV->w;
    const D3DXVECTOR3 xyz = {inV->x, inV->y, inV->z};
    D3DXVec3Transform(out, &xyz, inM);
    out->w = w;
    return out;
}

inline Vec4* Vec4TransformWeighted(Vec4* const out, const Vec4* const inV, const Matrix* const inM, const float inW) {
    return Vec4Scale(out, Vec4Transform(out, inV, inM), inW);
}

inline Vec4* Vec4TransformAccumulate(Vec4* const out, const Vec4* const inV, const Matrix* const inM) {
    Vec4 r;
    return Vec4Add(out, out, Vec4Transform(&r, inV, inM));
}

inline Vec4* Vec4TransformWeightedAccumulate(Vec4* const out, const Vec4* const inV, const Matrix* const inM,
                                             const float inW) {
    Vec4 r;
    return Vec4Add(out, out, Vec4TransformWeighted(&r, inV, inM, inW));
}

// Clip-space outcode, with a = abs(w): bit 0 x > a, bit 1 x < -a, bit 2 y > a, bit 3 y < -a, bit 4 z > a,
// bit 5 z < -a.
inline std::uint32_t Vec4ClipFlags(const Vec4* const inV) {
    const float a = Abs(inV->w);
    return (inV->x > a ? 1u : 0u) | (inV->x < -a ? 2u : 0u) | (inV->y > a ? 4u : 0u) | (inV->y < -a ? 8u : 0u) |
           (inV->z > a ? 16u : 0u) | (inV->z < -a ? 32u : 0u);
}

// Members

inline Vec3 Vec3::operator+(const Vec3& inV) const {
    return {x + inV.x, y + inV.y, z + inV.z};
}
inline Vec3 Vec3::operator-(const Vec3& inV) const {
    return {x - inV.x, y - inV.y, z - inV.z};
}
inline Vec3 Vec3::operator-() const {
    return {-x, -y, -z};
}
inline Vec3 Vec3::operator*(const float inF) const {
    return {x * inF, y * inF, z * inF};
}

inline Vec3& Vec3::operator+=(const Vec3& inV) {
    Vec3Add(this, this, &inV);
    return *this;
}

inline Vec3& Vec3::operator*=(const float inF) {
    Vec3Scale(this, this, inF);
    return *this;
}

inline float Vec3::dot(const Vec3& inV) const {
    return Vec3Dot(this, &inV);
}

inline Vec3 Vec3::cross(const Vec3& inV) const {
    Vec3 r;
    return *Vec3Cross(&r, this, &inV);
}

inline Vec3 Vec3::operator*(const Matrix& inM) const {
    Vec3 r;
    return *Vec3Transform(&r, this, &inM);
}

inline Vec4& Vec4::operator/=(const float inF) {
    TS_ASSERT(inF != 0.0f);
    if (inF != 0.0f) {
        *this = {x / inF, y / inF, z / inF, w / inF};
    }
    return *this;
}

} // namespace ts::math
