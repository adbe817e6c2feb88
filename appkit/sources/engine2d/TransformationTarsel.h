#pragma once
// The transformation of the back-end over the 3D engine. Its transform is the identity, which
// nothing changes, so its children draw as they are.

#include "Transformation.h"

#include "core/TsCore_MathTypes.h"

class TransformationTarsel : public Transformation {
public:
    explicit TransformationTarsel(const Rect2i& iRect);

    // Byte for byte.
    bool isIdentity() const override;
    void applyTransform() override {}
    void beginTransform() override {}
    void endTransform() override {}
    void refresh() override;

private:
    ts::math::Matrix mTransform;
};
