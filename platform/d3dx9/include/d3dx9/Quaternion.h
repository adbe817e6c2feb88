#pragma once
// D3DX 9 quaternion functions. Each returns pOut, which may be one of the inputs.

#include "MathTypes.h"

// A zero quaternion normalises, and inverts, to the zero quaternion.
D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ);
// The conjugate divided by the squared length.
D3DXQUATERNION* D3DXQuaternionInverse(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ);

// For a unit quaternion: the axis is its vector part (not normalised), the angle 2 acos(w).
// Either output may be null.
void D3DXQuaternionToAxisAngle(const D3DXQUATERNION* pQ, D3DXVECTOR3* pAxis, FLOAT* pAngle);
// The axis is normalised first.
D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* pOut, const D3DXVECTOR3* pV, FLOAT Angle);
// The rotation of the upper 3x3 part of a rotation matrix.
D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* pOut, const D3DXMATRIX* pM);
// Roll about Z first, then pitch about X, then yaw about Y.
D3DXQUATERNION* D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION* pOut, FLOAT Yaw, FLOAT Pitch, FLOAT Roll);

// The rotation pQ1 followed by the rotation pQ2: the Hamilton product pQ2 pQ1.
D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ1, const D3DXQUATERNION* pQ2);

// For a unit quaternion (cos t, sin t v): (0, t v). pQ's w is ignored by the exponential, which
// maps (0, t v) back to (cos t, sin t v).
D3DXQUATERNION* D3DXQuaternionLn(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ);
D3DXQUATERNION* D3DXQuaternionExp(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ);

// Spherical interpolation along the shorter arc: pQ2 is negated when the two point away from each
// other, so the result at t = 1 may be -pQ2. Nearly equal inputs are interpolated linearly.
D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ1, const D3DXQUATERNION* pQ2,
                                    FLOAT t);
