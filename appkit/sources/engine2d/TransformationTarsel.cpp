#include "TransformationTarsel.h"

#include "core/TsCore_MathMatrix.h"

#include <cstring>

TransformationTarsel::TransformationTarsel(const Rect2i& iRect) : Transformation(iRect, 0) {
    ts::math::MatrixIdentity(&mTransform);
}

bool TransformationTarsel::isIdentity() const {
    ts::math::Matrix identity;
    ts::math::MatrixIdentity(&identity);
    return std::memcmp(&mTransform, &identity, sizeof(identity)) == 0;
}

void TransformationTarsel::refresh() {
    Transformation::refresh();
    applyTransform();
}
