#include "core/TsCore_MathVec.h"

namespace ts::math {

void Vec3BuildBasis(Vec3* const outFirst, Vec3* const outSecond, Vec3* const outDirection,
                    const Vec3* const inDirection) {
    Vec3 d;
    Vec3Normalize(&d, inDirection);
    Vec3 first;
    Vec3 second;
    // Y is the reference axis unless the direction lies close to it.
    if (Abs(d.y) < 0.8f) {
        const Vec3 up = {0.0f, 1.0f, 0.0f};
        Vec3Cross(&first, &up, &d);
        Vec3Cross(&second, &d, &first);
    } else {
        const Vec3 right = {1.0f, 0.0f, 0.0f};
        Vec3Cross(&second, &d, &right);
        Vec3Cross(&first, &second, &d);
    }
    if (outFirst != nullptr) {
        Vec3Normalize(outFirst, &first);
    }
    if (outSecond != nullptr) {
        Vec3Normalize(outSecond, &second);
    }
    if (outDirection != nullptr) {
        *outDirection = d;
    }
}

void Vec3BuildBasisSecondNegated(Vec3* const outFirst, Vec3* const outSecond, Vec3* const outDirection,
                                 const Vec3* const inDirection) {
    Vec3BuildBasis(outFirst, outSecond, outDirection, inDirection);
    if (outSecond != nullptr) {
        Vec3Scale(outSecond, outSecond, -1.0f);
    }
}

} // namespace ts::math
