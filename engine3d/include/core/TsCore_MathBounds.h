#pragma once
// Boxes, spheres and frustums.

#include "TsCore_MathTypes.h"

#include <cstdint>

namespace ts::math {

// The box around two boxes, in the rotation halfway between theirs.
Box3* Box3Merge(Box3* out, const Box3* inA, const Box3* inB);
// The world-aligned box around a box's corners (identity rotation).
Box3* Box3AxisAligned(Box3* out, const Box3* inB);
// The centre moved as a point, the rotation composed with the matrix's rotation; the size kept.
Box3* Box3Transform(Box3* out, const Box3* inB, const Matrix* inM);
// Centred on the sphere, identity rotation, size 2r on every axis.
Box3* Box3FromSphere(Box3* out, const Sphere3* inS);

// Centred between the two centres, radius |c2 - c1| + r1 + r2.
Sphere3* Sphere3Merge(Sphere3* out, const Sphere3* inA, const Sphere3* inB);

// The six planes through the faces of a box, normals inward.
Frustum3* Frustum3Build(Frustum3* outF, const Box3* inB);
// The frustum of the box around the sphere.
Frustum3* Frustum3Build(Frustum3* outF, const Sphere3* inS);
// The planes of a projection or view-projection matrix (clip depth -1..1): left, right, bottom, top, near,
// far, each normalised (a zero normal leaves the plane as it is).
Frustum3* Frustum3Build(Frustum3* outF, const Matrix* inM);

// Bit i set when plane i leaves the point outside by more than abs(tolerance).
std::uint32_t Frustum3Outcode(const Frustum3* inF, const Vec3* inP, float inTolerance = 0.0f);

// Each plane (unit normal) mapped by a rigid matrix: the normal by the upper 3x3 part, its point -d n as a point.
Frustum3* Frustum3Transform(Frustum3* outF, const Frustum3* inF, const Matrix* inM);

} // namespace ts::math
