#pragma once
// Matrix operations, row-major with row vectors: MatrixMultiply (out, a, b) = a x b transforms a point by a
// first, then by b, so a child's world matrix is local x parent. The Scale, Translate and Rotate forms apply
// the new transform after the matrix (m x T); their Pre forms apply it before (T x m). Each function takes its
// output first and returns it; the output may be one of the inputs.

#include "TsCore_MathTypes.h"
#include "d3dx9/Matrix.h"

namespace ts::math {

inline Matrix* MatrixCopy(Matrix* const out, const Matrix* const inM) {
    if (out != inM) {
        *out = *inM;
    }
    return out;
}

inline Matrix* MatrixZero(Matrix* const out) {
    *out = {};
    return out;
}

inline Matrix* MatrixIdentity(Matrix* const out) {
    D3DXMatrixScaling(out, 1.0f, 1.0f, 1.0f);
    return out;
}

// Exact comparison with 1 and 0.
inline bool MatrixIsIdentity(const Matrix* const inM) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (inM->m[i][j] != (i == j ? 1.0f : 0.0f)) {
                return false;
            }
        }
    }
    return true;
}

inline Matrix* MatrixAdd(Matrix* const out, const Matrix* const inA, const Matrix* const inB) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            out->m[i][j] = inA->m[i][j] + inB->m[i][j];
        }
    }
    return out;
}

inline Matrix* MatrixSub(Matrix* const out, const Matrix* const inA, const Matrix* const inB) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            out->m[i][j] = inA->m[i][j] - inB->m[i][j];
        }
    }
    return out;
}

// Every element times s.
inline Matrix* MatrixScaleAll(Matrix* const out, const Matrix* const inM, const float inS) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            out->m[i][j] = inM->m[i][j] * inS;
        }
    }
    return out;
}

inline Matrix* MatrixMultiply(Matrix* const out, const Matrix* const inA, const Matrix* const inB) {
    D3DXMatrixMultiply(out, inA, inB);
    return out;
}

inline Matrix* MatrixTranspose(Matrix* const out, const Matrix* const inM) {
    D3DXMatrixTranspose(out, inM);
    return out;
}

inline float MatrixDeterminant(const Matrix* const inM) {
    return D3DXMatrixDeterminant(inM);
}

// A singular matrix (determinant 0) has no inverse: out becomes the identity.
Matrix* MatrixInverse(Matrix* out, const Matrix* inM);

// The inverse of a rotation and translation: the transpose, with the translation moved back through it.
Matrix* MatrixInverseRigid(Matrix* out, const Matrix* inM);

// Rows 0..2 normalised (xyz; a zero row stays zero); the w column and row 3 copied.
Matrix* MatrixNormalizeAxes(Matrix* out, const Matrix* inM);
// X = Y x Z, then Z = X x Y, Y kept, then the axes normalised.
Matrix* MatrixOrthonormalize(Matrix* out, const Matrix* inM);

// Row 0, 1 or 2 (the X, Y or Z axis) or 3 (the translation), xyz.
inline Vec3* MatrixGetAxis(Vec3* const out, const Matrix* const inM, const int inRow) {
    *out = {inM->m[inRow][0], inM->m[inRow][1], inM->m[inRow][2]};
    return out;
}

inline Matrix* MatrixSetAxis(Matrix* const out, const int inRow, const Vec3* const inV) {
    out->m[inRow][0] = inV->x;
    out->m[inRow][1] = inV->y;
    out->m[inRow][2] = inV->z;
    return out;
}

inline Matrix* MatrixScaling(Matrix* const out, const float inX, const float inY, const float inZ) {
    D3DXMatrixScaling(out, inX, inY, inZ);
    return out;
}

inline Matrix* MatrixScaling(Matrix* const out, const Vec3* const inS) {
    return MatrixScaling(out, inS->x, inS->y, inS->z);
}

// The scaling matrix of the lengths of m's axes (the scale of MatrixGetTRS).
Matrix* MatrixGetScaling(Matrix* out, const Matrix* inM);
// m x (the scaling matrix of n), and (the scaling matrix of n) x m.
Matrix* MatrixScaleByMatrix(Matrix* out, const Matrix* inM, const Matrix* inN);
Matrix* MatrixPreScaleByMatrix(Matrix* out, const Matrix* inM, const Matrix* inN);

inline Matrix* MatrixTranslation(Matrix* const out, const float inX, const float inY, const float inZ) {
    D3DXMatrixTranslation(out, inX, inY, inZ);
    return out;
}

inline Matrix* MatrixTranslation(Matrix* const out, const Vec3* const inT) {
    return MatrixTranslation(out, inT->x, inT->y, inT->z);
}

// The translation of another matrix's translation row.
inline Matrix* MatrixTranslation(Matrix* const out, const Matrix* const inM) {
    return MatrixTranslation(out, inM->m[3][0], inM->m[3][1], inM->m[3][2]);
}

inline Matrix* MatrixRotationX(Matrix* const out, const float inAngle) {
    D3DXMatrixRotationX(out, inAngle);
    return out;
}

inline Matrix* MatrixRotationY(Matrix* const out, const float inAngle) {
    D3DXMatrixRotationY(out, inAngle);
    return out;
}

inline Matrix* MatrixRotationZ(Matrix* const out, const float inAngle) {
    D3DXMatrixRotationZ(out, inAngle);
    return out;
}

inline Matrix* MatrixRotationAxis(Matrix* const out, const Vec3* const inAxis, const float inAngle) {
    D3DXMatrixRotationAxis(out, inAxis, inAngle);
    return out;
}

inline Matrix* MatrixRotationQuat(Matrix* const out, const Quat* const inQ) {
    D3DXMatrixRotationQuaternion(out, inQ);
    return out;
}

// m with its translation row cleared.
inline Matrix* MatrixGetRotation(Matrix* const out, const Matrix* const inM) {
    MatrixCopy(out, inM);
    out->m[3][0] = 0.0f;
    out->m[3][1] = 0.0f;
    out->m[3][2] = 0.0f;
    return out;
}

// m x S: the columns scaled.
inline Matrix* MatrixScale(Matrix* const out, const Matrix* const inM, const float inX, const float inY,
                           const float inZ) {
    for (int i = 0; i < 4; ++i) {
        out->m[i][0] = inM->m[i][0] * inX;
        out->m[i][1] = inM->m[i][1] * inY;
        out->m[i][2] = inM->m[i][2] * inZ;
        out->m[i][3] = inM->m[i][3];
    }
    return out;
}

inline Matrix* MatrixScale(Matrix* const out, const Matrix* const inM, const Vec3* const inS) {
    return MatrixScale(out, inM, inS->x, inS->y, inS->z);
}

// S x m: the axis rows scaled.
inline Matrix* MatrixPreScale(Matrix* const out, const Matrix* const inM, const float inX, const float inY,
                              const float inZ) {
    const float s[4] = {inX, inY, inZ, 1.0f};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            out->m[i][j] = inM->m[i][j] * s[i];
        }
    }
    return out;
}

inline Matrix* MatrixPreScale(Matrix* const out, const Matrix* const inM, const Vec3* const inS) {
    return MatrixPreScale(out, inM, inS->x, inS->y, inS->z);
}

// m x T: each row moves by its w times t.
inline Matrix* MatrixTranslate(Matrix* const out, const Matrix* const inM, const float inX, const float inY,
                               const float inZ) {
    for (int i = 0; i < 4; ++i) {
        const float w = inM->m[i][3];
        out->m[i][0] = inM->m[i][0] + w * inX;
        out->m[i][1] = inM->m[i][1] + w * inY;
        out->m[i][2] = inM->m[i][2] + w * inZ;
        out->m[i][3] = w;
    }
    return out;
}

inline Matrix* MatrixTranslate(Matrix* const out, const Matrix* const inM, const Vec3* const inT) {
    return MatrixTranslate(out, inM, inT->x, inT->y, inT->z);
}

// T x m: row 3 gains t x the axis rows.
inline Matrix* MatrixPreTranslate(Matrix* const out, const Matrix* const inM, const float inX, const float inY,
                                  const float inZ) {
    MatrixCopy(out, inM);
    for (int j = 0; j < 4; ++j) {
        out->m[3][j] += inX * inM->m[0][j] + inY * inM->m[1][j] + inZ * inM->m[2][j];
    }
    return out;
}

inline Matrix* MatrixPreTranslate(Matrix* const out, const Matrix* const inM, const Vec3* const inT) {
    return MatrixPreTranslate(out, inM, inT->x, inT->y, inT->z);
}

Matrix* MatrixRotateX(Matrix* out, const Matrix* inM, float inAngle);
Matrix* MatrixRotateY(Matrix* out, const Matrix* inM, float inAngle);
Matrix* MatrixRotateZ(Matrix* out, const Matrix* inM, float inAngle);
Matrix* MatrixRotateAxis(Matrix* out, const Matrix* inM, const Vec3* inAxis, float inAngle);
Matrix* MatrixRotateQuat(Matrix* out, const Matrix* inM, const Quat* inQ);
Matrix* MatrixPreRotateX(Matrix* out, const Matrix* inM, float inAngle);
Matrix* MatrixPreRotateY(Matrix* out, const Matrix* inM, float inAngle);
Matrix* MatrixPreRotateZ(Matrix* out, const Matrix* inM, float inAngle);
Matrix* MatrixPreRotateAxis(Matrix* out, const Matrix* inM, const Vec3* inAxis, float inAngle);
Matrix* MatrixPreRotateQuat(Matrix* out, const Matrix* inM, const Quat* inQ);

// out[i] = a[i] x b[i]; out may be either array.
Matrix* MatrixArrayMultiply(Matrix* outArray, const Matrix* inA, const Matrix* inB, int inCount);

// Projections with clip depth -1 at the near plane and +1 at the far plane. The perspective's fov is the
// horizontal field of view (m11 = m00 * aspect), its cotangent taken from the table functions. Each asserts
// that far exceeds near.
Matrix* MatrixOrthoRH(Matrix* out, float inWidth, float inHeight, float inZNear, float inZFar);
Matrix* MatrixOrthoLH(Matrix* out, float inWidth, float inHeight, float inZNear, float inZFar);
Matrix* MatrixPerspectiveRH(Matrix* out, float inFov, float inAspect, float inZNear, float inZFar);
Matrix* MatrixPerspectiveLH(Matrix* out, float inFov, float inAspect, float inZNear, float inZFar);
// The handedness of a projection.
bool MatrixIsRH(const Matrix* inM);
bool MatrixIsLH(const Matrix* inM);

// Scale, then rotation, then translation; each part optional (absent: none).
Matrix* MatrixSetTRS(Matrix* out, const Vec3* inT, const Quat* inQ, const Vec3* inS);
// As MatrixSetTRS, the absent parts taken from a reference matrix (when given): its translation; its axes,
// rescaled to the lengths in s when s alone is given.
Matrix* MatrixUpdateTRS(Matrix* out, const Vec3* inT, const Quat* inQ, const Vec3* inS, const Matrix* inRef);
// Translation, rotation and axis lengths of m; each output optional.
void MatrixGetTRS(Vec3* outT, Quat* outQ, Vec3* outS, const Matrix* inM);

// World matrices of a hierarchy stored parents first: out[i] = local[i] x out[parent]. A parent that does not
// come before its child asserts, and the child is then treated as a root. The TRS overload of
// MatrixArraySetTR ignores the scales.
Matrix* MatrixArraySetTR(Matrix* outArray, const TR* inNodes, int inCount);
Matrix* MatrixArraySetTR(Matrix* outArray, const TRS* inNodes, int inCount);
Matrix* MatrixArraySetTRS(Matrix* outArray, const TRS* inNodes, int inCount);

} // namespace ts::math
