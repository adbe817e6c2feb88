/*
 * Holds a texture for a cursor and settles who releases it. Replacement, move assignment and
 * destruction go through setTexture, which gives up an owned texture before storing the next.
 */
#include "MouseCursorImage.h"

#include "engine2d/Texture.h"

#include <utility>

MouseCursorImage::MouseCursorImage(Texture* const iTexture, const Point2i& iHotSpot, const bool iOwned)
    : mTexture(iTexture), mHotSpot(iHotSpot), mOwned(iOwned) {}

MouseCursorImage::~MouseCursorImage() {
    setTexture(nullptr, false);
}

// The source is left without texture or ownership, so the reference is released once, by the new
// holder.
MouseCursorImage::MouseCursorImage(MouseCursorImage&& ioOther) noexcept
    : mTexture(std::exchange(ioOther.mTexture, nullptr)), mHotSpot(ioOther.mHotSpot),
      mOwned(std::exchange(ioOther.mOwned, false)) {}

MouseCursorImage& MouseCursorImage::operator=(MouseCursorImage&& ioOther) noexcept {
    if (this != &ioOther) {
        setTexture(std::exchange(ioOther.mTexture, nullptr), std::exchange(ioOther.mOwned, false));
        mHotSpot = ioOther.mHotSpot;
    }
    return *this;
}

void MouseCursorImage::setTexture(Texture* const iTexture, const bool iOwned) {
    if (mOwned && mTexture != nullptr) {
        mTexture->release();
    }
    mTexture = iTexture;
    mOwned = iOwned;
}
