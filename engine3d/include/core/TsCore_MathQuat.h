#pragma once
// Quaternion operations. QuatMultiply (out, a, b) is the Hamilton product a b: b's rotation first, then a's.
// Each function takes its output first and returns it; the output may be one of the inputs.

#include "TsCore_MathTypes.h"
#include "TsCore_MathVec.h"
#include "d3dx9/Quaternion.h"

namespace ts::math {

inline Quat* QuatCopy(Quat* const out, const Quat* const inQ) {
    if (out != inQ) {
        *out = *inQ;
    }
    return out;
}

inline Quat* QuatZero(Quat* const out) {
    *out = {0.0f, 0.0f, 0.0f, 0.0f};
    return out;
}

inline Quat* QuatIdentity(Quat* const out) {
    *out = {0.0f, 0.0f, 0.0f, 1.0f};
    return out;
}

// Exact comparison with (0, 0, 0, 1).
inline bool QuatIsIdentity(const Quat* const inQ) {
    return inQ->x == 0.0f && inQ->y == 0.0f && inQ->z == 0.0f && inQ->w == 1.0f;
}

inline float QuatDot(const Quat* const inA, const Quat* const inB) {
    return inA->x * inB->x + inA->y * inB->y + inA->z * inB->z + inA->w * inB->w;
}

inline float QuatLengthSq(const Quat* const inQ) {
    return QuatDot(inQ, inQ);
}
inline float QuatLength(const Quat* const inQ) {
    return Sqrt(QuatLengthSq(inQ));
}

// A zero quaternion stays zero.
inline Quat* QuatNormalize(Quat* const out, const Quat* const inQ) {
    D3DXQuaternionNormalize(out, inQ);
    return out;
}

inline Quat* QuatConjugate(Quat* const out, const Quat* const inQ) {
    *out = {-inQ->x, -inQ->y, -inQ->z, inQ->w};
    return out;
}

// The conjugate over the squared length; a zero quaternion stays zero.
inline Quat* QuatInverse(Quat* const out, const Quat* const inQ) {
    D3DXQuaternionInverse(out, inQ);
    return out;
}

// Of a unit quaternion (cos h, sin h v): (h v, 0).
inline Quat* QuatLn(Quat* const out, const Quat* const inQ) {
    D3DXQuaternionLn(out, inQ);
    return out;
}

// Of (h v, w ignored): (sin h v, cos h).
inline Quat* QuatExp(Quat* const out, const Quat* const inQ) {
    D3DXQuaternionExp(out, inQ);
    return out;
}

// The axis is the vector part (not normalised), the angle 2 acos(w); either output may be null.
inline void QuatToAxisAngle(Vec3* const outAxis, float* const outAngle, const Quat* const inQ) {
    D3DXQuaternionToAxisAngle(inQ, outAxis, outAngle);
}

// The axis may have any length.
inline Quat* QuatRotationAxis(Quat* const out, const Vec3* const inAxis, const float inAngle) {
    D3DXQuaternionRotationAxis(out, inAxis, inAngle);
    return out;
}

// The rotation of the upper 3x3 part of a rotation matrix.
inline Quat* QuatRotationMatrix(Quat* const out, const Matrix* const inM) {
    D3DXQuaternionRotationMatrix(out, inM);
    return out;
}

// The rotation about Z first, then about X, then about Y.
inline Quat* QuatRotationEuler(Quat* const out, const float inAngleX, const float inAngleY, const float inAngleZ) {
    D3DXQuaternionRotationYawPitchRoll(out, inAngleY, inAngleX, inAngleZ);
    return out;
}

inline Quat* QuatMultiply(Quat* const out, const Quat* const inA, const Quat* const inB) {
    D3DXQuaternionMultiply(out, inB, inA);
    return out;
}

// The vector part of q (v, 0) q*, written out: (w^2 - u.u) v + 2 (u.v) u + 2 w (u x v) with u = q's vector part.
inline Vec3* QuatRotateVec3(Vec3* const out, const Vec3* const inV, const Quat* const inQ) {
    const Vec3 u = {inQ->x, inQ->y, inQ->z};
    const Vec3 v = *inV;
    const float w = inQ->w;
    const float k = w * w - Vec3Dot(&u, &u);
    const float uv2 = 2.0f * Vec3Dot(&u, &v);
    const float w2 = 2.0f * w;
    *out = {k * v.x + uv2 * u.x + w2 * (u.y * v.z - u.z * v.y), k * v.y + uv2 * u.y + w2 * (u.z * v.x - u.x * v.z),
            k * v.z + uv2 * u.z + w2 * (u.x * v.y - u.y * v.x)};
    return out;
}

// b a b*: the rotation a expressed in the frame rotated by b.
inline Quat* QuatRotateQuat(Quat* const out, const Quat* const inA, const Quat* const inB) {
    Quat conjugate;
    QuatConjugate(&conjugate, inB);
    Quat r;
    QuatMultiply(&r, inB, inA);
    return QuatMultiply(out, &r, &conjugate);
}

// The rotation angle scaled by t, through the table functions.
Quat* QuatPow(Quat* out, const Quat* inQ, float inT);

// Spherical interpolation for t in [0, 1]: t = 0 copies q0 and t = 1 copies q1 exactly; in between, the
// shorter arc. A t outside [0, 1] asserts and is clamped.
Quat* QuatSlerp(Quat* out, const Quat* inQ0, const Quat* inQ1, float inT);

// Members

inline Quat::Quat(const float inAngle, const Vec3& inAxis) {
    QuatRotationAxis(this, &inAxis, inAngle);
}

inline Quat Quat::operator*(const Quat& inQ) const {
    Quat r;
    return *QuatMultiply(&r, this, &inQ);
}

inline Vec3 Vec3::operator*(const Quat& inQ) const {
    Vec3 r;
    return *QuatRotateVec3(&r, this, &inQ);
}

inline Vec3& Vec3::operator*=(const Quat& inQ) {
    QuatRotateVec3(this, this, &inQ);
    return *this;
}

} // namespace ts::math
