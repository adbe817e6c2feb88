#pragma once
// The floors' matrices, column-major as GL reads them. An engine matrix (row-major, a row vector
// times the matrix) holds the same sixteen floats, so the engine's a x b is b * a here.

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

Mat4 operator*(const Mat4& a, const Mat4& b);

Mat4 Translation(float x, float y, float z);
Mat4 Scaling(float x, float y, float z);
// Of a unit quaternion.
Mat4 Rotation(float x, float y, float z, float w);
// Of a matrix whose last row is 0 0 0 1.
Mat4 InverseAffine(const Mat4& a);
