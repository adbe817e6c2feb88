#pragma once
// The transformation of the back-end over the 3D engine. Its four matrices are the identity,
// which nothing changes, so its children draw as they are.

#include "Transformation.h"

#include "core/TsCore_MathTypes.h"

class TransformationTarsel : public Transformation {
public:
    explicit TransformationTarsel(const Rect2i& iRect);

    // Asserts "0".
    void unsupportedOperation() override;
    // The transform (the second matrix), byte for byte.
    bool isIdentity() const override;
    void applyTransform() override {}
    void beginTransform() override {}
    void endTransform() override {}
    void refresh() override;

private:
    static constexpr int kMatrixCount = 4;
    static constexpr int kTransformMatrix = 1;

    ts::math::Matrix mMatrices[kMatrixCount];
};
