/*
 * Starts all its matrices as identity and applies the transform again after each refresh of the
 * base.
 */
#include "TransformationTarsel.h"

#include "utils/Assert.h"

#include "core/TsCore_MathMatrix.h"

#include <cstring>

TransformationTarsel::TransformationTarsel(const Rect2i& iRect) : Transformation(iRect, 0) {
    for (ts::math::Matrix& matrix : mMatrices) {
        ts::math::MatrixIdentity(&matrix);
    }
}

void TransformationTarsel::unsupportedOperation() {
    KIT_ASSERT(0);
}

bool TransformationTarsel::isIdentity() const {
    ts::math::Matrix identity;
    ts::math::MatrixIdentity(&identity);
    // Compares bytes, so a matrix that rounding left slightly off does not count as identity.
    return std::memcmp(&mMatrices[kTransformMatrix], &identity, sizeof(identity)) == 0;
}

void TransformationTarsel::refresh() {
    Transformation::refresh();
    applyTransform();
}
