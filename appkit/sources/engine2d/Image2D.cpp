/*
 * Holds the state of a 2D image and turns it into four textured corners. The setters store a value
 * and mark what it affects as dirty; render passes the marks to refreshCoordinates once and clears
 * them, so several changes between two draws cost one refresh. computeQuad builds the corners in a
 * fixed order: texture coordinates from the mode, flips, the cut to the clip group, then scale and
 * rotation. An image holds one loaded count on its texture and one place in its clip group, both
 * given back on destruction.
 */
#include "Image2D.h"

#include "ClipGroup2D.h"
#include "Texture.h"
#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

#include <cmath>
#include <utility>

namespace {

// Cuts [ioLow, ioHigh] to [iMin, iMax], moving the matching coordinates by the same fraction.
void CutSpan(float& ioLow, float& ioHigh, float& ioCoordLow, float& ioCoordHigh, const float iMin, const float iMax) {
    // Both spans are measured before either end moves, so the two cuts use the same scale. A span
    // of 0 to 100 with coordinates 0 to 1, cut to 25 to 80, gets the coordinates 0.25 and 0.8. A
    // span wholly outside ends with its low end above its high end, which computeQuad takes as
    // clipped out. An empty span skips the division by zero.
    const float span = ioHigh - ioLow;
    const float coordSpan = ioCoordHigh - ioCoordLow;
    if (ioLow < iMin) {
        if (span > 0.0f) {
            ioCoordLow += coordSpan * (iMin - ioLow) / span;
        }
        ioLow = iMin;
    }
    if (ioHigh > iMax) {
        if (span > 0.0f) {
            ioCoordHigh -= coordSpan * (ioHigh - iMax) / span;
        }
        ioHigh = iMax;
    }
}

} // namespace

Image2D::Image2D(const float iX, const float iY, const int iSizeMode, const float iWidth, const float iHeight,
                 const Color iColor, ClipGroup2D* const iClipGroup)
    : mX(iX), mY(iY), mWidth(iWidth), mHeight(iHeight), mColor(iColor), mSourceRect(0, 0, int(iWidth), int(iHeight)),
      mOrigin(iWidth / 2, iHeight / 2) {
    setMode(iSizeMode);
    setClipGroup(iClipGroup);
    // Set last, after the setters above have marked only their own parts, so that the first render
    // refreshes everything.
    mDirty = IMAGE2D_DIRTY_ALL;
}

Image2D::~Image2D() {
    // Gives back the count taken in setTexture, then leaves the group so that its list does not
    // keep a pointer to a destroyed image.
    if (mTexture != nullptr) {
        mTexture->decLoadedCount();
    }
    if (mClipGroup != nullptr) {
        mClipGroup->remove(this);
    }
}

int Image2D::render() {
    if (mDirty != 0) {
        refreshCoordinates(mDirty);
        mDirty = 0;
    }
    return ERROR_OK;
}

void Image2D::setPosition(const int iX, const int iY) {
    mX = float(iX);
    mY = float(iY);
    invalidate(IMAGE2D_DIRTY_POSITION);
}

int Image2D::setSize(const int iWidth, const int iHeight, const int iMode) {
    return setSizeF(float(iWidth), float(iHeight), iMode);
}

int Image2D::setSizeF(const float iWidth, const float iHeight, const int iMode) {
    // A repeated texture that does not fill its allocation would sample beyond the picture.
    KIT_ASSERT(iMode != IMAGE2D_MODE_REPEAT || isTextureFull());
    mWidth = iWidth;
    mHeight = iHeight;
    // A centred image keeps its pivot in the middle as it grows or shrinks; an origin given
    // through setOrigin stays where it was put.
    if ((mFlags & IMAGE2D_CENTERED) != 0) {
        mOrigin = Point2f(iWidth / 2, iHeight / 2);
    }
    setMode(iMode);
    invalidate(IMAGE2D_DIRTY_SIZE);
    return ERROR_OK;
}

int Image2D::resetSize() {
    setMode(IMAGE2D_MODE_TEXTURE_SIZE);
    if (mTexture != nullptr) {
        mWidth = float(mTexture->getWidth());
        mHeight = float(mTexture->getHeight());
    }
    invalidate(IMAGE2D_DIRTY_SIZE);
    return ERROR_OK;
}

void Image2D::setMode(const int iMode) {
    // Only the mode bits are replaced; the flip, centring and filter flags kept in the same word
    // survive.
    mFlags = (mFlags & ~std::uint32_t(IMAGE2D_MODE_MASK)) | (std::uint32_t(iMode) & IMAGE2D_MODE_MASK);
    invalidate(IMAGE2D_DIRTY_MODE);
}

int Image2D::setTexture(Texture* const iTexture) {
    if (iTexture == mTexture) {
        return ERROR_OK;
    }
    if (mTexture != nullptr) {
        mTexture->decLoadedCount();
    }
    mTexture = iTexture;
    if (mTexture == nullptr) {
        return ERROR_OK;
    }
    // This is the loaded count, separate from the reference that createTexture hands out; the
    // image takes no such reference here.
    const int err = mTexture->incLoadedCount();
    if (err != ERROR_OK) {
        // Without its load reference the image must not draw from it nor give it back.
        mTexture = nullptr;
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "Image2D::setTexture");
        return err;
    }
    if (getMode() == IMAGE2D_MODE_TEXTURE_SIZE) {
        mWidth = float(mTexture->getWidth());
        mHeight = float(mTexture->getHeight());
    }
    // Marked even when refused: the texture stays set, so the next draw must take it up.
    invalidate(IMAGE2D_DIRTY_TEXTURE | IMAGE2D_DIRTY_SIZE);
    if (getMode() == IMAGE2D_MODE_REPEAT && !isTextureFull()) {
        return ERROR_TEXTURE_NOT_POWER_OF_2;
    }
    return ERROR_OK;
}

void Image2D::setSourceRect(const Rect2i& iRect) {
    // The drawn size is left alone, so the rectangle is stretched or shrunk to the image's current
    // width and height.
    setMode(IMAGE2D_MODE_SOURCE_RECT);
    mSourceRect = iRect;
    invalidate(IMAGE2D_DIRTY_SOURCE_RECT);
}

void Image2D::setOrigin(const Point2f& iOrigin) {
    // Centring is switched off first, otherwise the next setSizeF would replace this origin with
    // the middle.
    setCentered(false);
    mOrigin = iOrigin;
    invalidate(IMAGE2D_DIRTY_ORIGIN);
}

void Image2D::setCentered(const bool iCentered) {
    mFlags = iCentered ? mFlags | IMAGE2D_CENTERED : mFlags & ~std::uint32_t(IMAGE2D_CENTERED);
}

void Image2D::setFlipH(const bool iFlip) {
    // The flag is toggled with an exclusive or, so it must change only when the wanted state
    // differs.
    if (iFlip != isFlippedH()) {
        mFlags ^= IMAGE2D_FLIP_H;
        invalidate(IMAGE2D_DIRTY_MODE);
    }
}

void Image2D::setFlipV(const bool iFlip) {
    if (iFlip != isFlippedV()) {
        mFlags ^= IMAGE2D_FLIP_V;
        invalidate(IMAGE2D_DIRTY_MODE);
    }
}

void Image2D::setColor(const Color iColor) {
    mColor = iColor;
    invalidate(IMAGE2D_DIRTY_COLOR);
}

void Image2D::setClipGroup(ClipGroup2D* const iClipGroup) {
    if (iClipGroup == mClipGroup) {
        return;
    }
    if (mClipGroup != nullptr) {
        mClipGroup->remove(this);
    }
    mClipGroup = iClipGroup;
    if (mClipGroup != nullptr) {
        mClipGroup->add(this);
    }
    invalidate(IMAGE2D_DIRTY_CLIP);
}

// Called by the group's destructor while it walks its members, so it must not call back into the
// group as setClipGroup would.
void Image2D::detachClipGroup() {
    mClipGroup = nullptr;
    invalidate(IMAGE2D_DIRTY_CLIP);
}

bool Image2D::isTextureFull() const {
    // No texture counts as full, which lets the repeat mode be chosen before a texture is set.
    return mTexture == nullptr || mTexture->isFull();
}

bool Image2D::isWrapped() const {
    // In these two modes the coordinates can go past the texture's edge: repeating over 384 pixels
    // of a 256-pixel allocation gives 1.5.
    return getMode() == IMAGE2D_MODE_REPEAT || getMode() == IMAGE2D_MODE_SOURCE_RECT;
}

bool Image2D::isSmoothed() const {
    if ((mFlags & IMAGE2D_ALWAYS_FILTERED) != 0 || getMode() == IMAGE2D_MODE_SOURCE_RECT) {
        return true;
    }
    if (getMode() != IMAGE2D_MODE_STRETCH || mTexture == nullptr) {
        return false;
    }
    const bool widthDiffers = mWidth != float(mTexture->getWidth());
    const bool heightDiffers = mHeight != float(mTexture->getHeight());
    // A 64 by 64 texture stretched to 128 by 64 differs on one side only: it is smoothed by
    // default, but not when the texture carries the flag, which asks for both sides to differ.
    return (mTexture->getFlags() & TF_FILTER_WHEN_BOTH_SIDES_DIFFER) != 0 ? widthDiffers && heightDiffers
                                                                          : widthDiffers || heightDiffers;
}

bool Image2D::computeQuad(const float iDepth, Vertex2D (&oVertices)[4]) {
    KIT_ASSERT(mTexture);
    float left = mX;
    float right = mX + mWidth;
    float top = mY;
    float bottom = mY + mHeight;
    const float allocatedW = float(mTexture->getTextureWidth());
    const float allocatedH = float(mTexture->getTextureHeight());
    float uL = 0.0f;
    float vT = 0.0f;
    // Coordinates are fractions of the allocated size, not of the picture's. A 640 by 480 picture
    // in a 1024 by 512 allocation ends at 0.625 and 0.9375, so the unused margin is not drawn.
    float uR = float(mTexture->getWidth()) / allocatedW;
    float vB = float(mTexture->getHeight()) / allocatedH;
    if (getMode() == IMAGE2D_MODE_REPEAT) {
        uR = mWidth / allocatedW;
        vB = mHeight / allocatedH;
    } else if (getMode() == IMAGE2D_MODE_SOURCE_RECT) {
        uL = float(mSourceRect.x) / allocatedW;
        vT = float(mSourceRect.y) / allocatedH;
        uR = float(mSourceRect.x + mSourceRect.w) / allocatedW;
        vB = float(mSourceRect.y + mSourceRect.h) / allocatedH;
    }
    // The flips come before the cut, so that each screen edge is trimmed together with the
    // coordinate actually shown there.
    if (isFlippedH()) {
        std::swap(uL, uR);
    }
    if (isFlippedV()) {
        std::swap(vT, vB);
    }
    if (mClipGroup != nullptr) {
        const Rect2i& clip = mClipGroup->getRect();
        CutSpan(left, right, uL, uR, float(clip.x), float(clip.x + clip.w));
        CutSpan(top, bottom, vT, vB, float(clip.y), float(clip.y + clip.h));
    }
    // Equal edges pass this test and give a quad without area. When the image is clipped out, the
    // caller's vertices are left unwritten.
    if (left > right || top > bottom) {
        mFlags |= IMAGE2D_CLIPPED_OUT;
        return false;
    }
    mFlags &= ~std::uint32_t(IMAGE2D_CLIPPED_OUT);
    oVertices[0] = {left, top, iDepth, uL, vT, mColor};
    oVertices[1] = {right, top, iDepth, uR, vT, mColor};
    oVertices[2] = {left, bottom, iDepth, uL, vB, mColor};
    oVertices[3] = {right, bottom, iDepth, uR, vB, mColor};
    if (mScale != 1.0f || mAngle != 0.0f) {
        // The pivot comes from the uncut position, so clipping a side does not shift the centre of
        // scaling or rotation.
        const float ox = mX + mOrigin.x;
        const float oy = mY + mOrigin.y;
        // Rotation applies only to centred images outside the repeat mode; the others are scaled
        // without turning. With y pointing down a positive angle turns clockwise: at a quarter
        // turn, an offset of (1, 0) becomes (0, 1).
        const bool rotate = (mFlags & IMAGE2D_CENTERED) != 0 && getMode() != IMAGE2D_MODE_REPEAT;
        const float c = rotate ? std::cos(mAngle) : 1.0f;
        const float s = rotate ? std::sin(mAngle) : 0.0f;
        for (Vertex2D& vertex : oVertices) {
            const float dx = vertex.x - ox;
            const float dy = vertex.y - oy;
            vertex.x = ox + mScale * (dx * c - dy * s);
            vertex.y = oy + mScale * (dx * s + dy * c);
        }
    }
    return true;
}
