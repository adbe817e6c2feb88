/*
 * Builds and combines the 4 x 4 matrices with which the floors place, project and skin their
 * meshes. The builders start from Mat4's identity default and write only the entries that can
 * differ from it; the product then chains them, its right factor reaching the vertex first.
 * InverseAffine undoes such a chain, which skinning needs for bones at rest.
 */
#include "FloorMath.h"

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a.m[k * 4 + row] * b.m[c * 4 + k];
            }
            r.m[c * 4 + row] = sum;
        }
    }
    return r;
}

Mat4 Translation(const float x, const float y, const float z) {
    Mat4 r;
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

Mat4 Scaling(const float x, const float y, const float z) {
    Mat4 r;
    r.m[0] = x;
    r.m[5] = y;
    r.m[10] = z;
    return r;
}

Mat4 Rotation(const float x, const float y, const float z, const float w) {
    Mat4 r;
    r.m[0] = 1 - 2 * (y * y + z * z);
    r.m[1] = 2 * (x * y + z * w);
    r.m[2] = 2 * (x * z - y * w);
    r.m[4] = 2 * (x * y - z * w);
    r.m[5] = 1 - 2 * (x * x + z * z);
    r.m[6] = 2 * (y * z + x * w);
    r.m[8] = 2 * (x * z + y * w);
    r.m[9] = 2 * (y * z - x * w);
    r.m[10] = 1 - 2 * (x * x + y * y);
    return r;
}

Mat4 InverseAffine(const Mat4& a) {
    const auto at = [&a](const int row, const int column) { return a.m[column * 4 + row]; };
    // The 3 x 3 part's cofactors over its determinant, then the translation taken back.
    float inverse[3][3];
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const int r0 = (column + 1) % 3;
            const int r1 = (column + 2) % 3;
            const int c0 = (row + 1) % 3;
            const int c1 = (row + 2) % 3;
            // This is the cofactor of element (column, row), so the result is already transposed;
            // stepping the indices cyclically gives its sign without a separate factor.
            inverse[row][column] = at(r0, c0) * at(r1, c1) - at(r0, c1) * at(r1, c0);
        }
    }
    // Expanded along the first row; a matrix with a zero scale has determinant 0 and no inverse.
    const float determinant = at(0, 0) * inverse[0][0] + at(0, 1) * inverse[1][0] + at(0, 2) * inverse[2][0];
    Mat4 r;
    for (int row = 0; row < 3; ++row) {
        float moved = 0.0f;
        for (int column = 0; column < 3; ++column) {
            r.m[column * 4 + row] = inverse[row][column] / determinant;
            moved += r.m[column * 4 + row] * at(column, 3);
        }
        // Where a matrix doubles x and then moves it by 5, the scale entry is 0.5 and this one is
        // -(0.5 * 5) = -2.5.
        r.m[12 + row] = -moved;
    }
    return r;
}
