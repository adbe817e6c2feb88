/*
 * Draws a container's children between the start and the end of a transform.
 */
#include "Transformation.h"

#include "gui/ComponentGSManager.h"

namespace {

const Rect2i kNoMargins(0, 0, 0, 0);

} // namespace

Transformation::Transformation(const Rect2i& iRect, const std::uint8_t iOption)
    : Container(iRect, CGS_CONTAINER_INVISIBLE, &kNoMargins), mOption(iOption) {}

int Transformation::render() {
    beginTransform();
    // The error is kept until endTransform has run, so a failed render does not leave the
    // transform active.
    const int err = Container::render();
    endTransform();
    return err;
}
