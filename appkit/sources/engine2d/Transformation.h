#pragma once
// A container whose children are drawn under a transform, which the back-end applies around the
// container's render.

#include "gui/Container.h"

#include <cstdint>

class Transformation : public Container {
public:
    // Container style 7, no margins.
    Transformation(const Rect2i& iRect, std::uint8_t iOption);

    // Not supported by any back-end: a programming error.
    virtual void unsupportedOperation() = 0;
    virtual bool isIdentity() const = 0;
    virtual void applyTransform() = 0;
    virtual void beginTransform() = 0;
    virtual void endTransform() = 0;
    // The children's rendering between the begin and the end of the transform.
    int render() override;

    std::uint8_t getOption() const { return mOption; }

private:
    std::uint8_t mOption;
};
