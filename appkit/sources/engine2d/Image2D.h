#pragma once
// One textured, coloured quad of the 2D screen: every button face, frame part, glyph, cursor and
// picture of the GUI is one. Changes only mark dirty bits; the back-end rebuilds the quad at the
// next render, cut to the image's clip group.

#include "utils/Color.h"
#include "utils/Point2f.h"
#include "utils/Rect2i.h"

#include <cstddef>
#include <cstdint>

class ClipGroup2D;
class Texture;

enum Image2DSizeMode : int {
    // The texture's used size.
    IMAGE2D_MODE_TEXTURE_SIZE = 0,
    // The given size; the texture repeats (it must fill its allocation).
    IMAGE2D_MODE_REPEAT = 1,
    // The given size; the used area is stretched.
    IMAGE2D_MODE_STRETCH = 2,
    // The given size; the source rectangle is stretched.
    IMAGE2D_MODE_SOURCE_RECT = 3,
};

enum Image2DFlags : std::uint32_t {
    IMAGE2D_MODE_MASK = 0x03,
    IMAGE2D_CLIPPED_OUT = 0x08,
    IMAGE2D_FLIP_H = 0x10,
    IMAGE2D_FLIP_V = 0x20,
    IMAGE2D_ALWAYS_FILTERED = 0x40,
    IMAGE2D_CENTERED = 0x100,
};

enum Image2DDirty : std::uint8_t {
    IMAGE2D_DIRTY_POSITION = 0x01,
    IMAGE2D_DIRTY_SIZE = 0x02,
    IMAGE2D_DIRTY_COLOR = 0x04,
    IMAGE2D_DIRTY_TEXTURE = 0x08,
    IMAGE2D_DIRTY_CLIP = 0x10,
    IMAGE2D_DIRTY_MODE = 0x20,
    IMAGE2D_DIRTY_SOURCE_RECT = 0x40,
    IMAGE2D_DIRTY_ORIGIN = 0x80,
    IMAGE2D_DIRTY_ALL = 0xFF,
};

// One corner of the quad as the back-ends draw it.
struct Vertex2D {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    Color color;
};

class Image2D {
public:
    // The back-end sets the texture after its own set-up.
    Image2D(float iX, float iY, int iSizeMode, float iWidth, float iHeight, Color iColor, ClipGroup2D* iClipGroup);
    // Drops the texture's load reference and leaves the clip group.
    virtual ~Image2D();
    Image2D(const Image2D&) = delete;
    Image2D& operator=(const Image2D&) = delete;

    // Refreshes the quad when something changed.
    virtual int render();
    virtual int refreshCoordinates(std::uint8_t iDirty) = 0;

    void setPosition(int iX, int iY);
    int setSize(int iWidth, int iHeight, int iMode);
    int setSizeF(float iWidth, float iHeight, int iMode);
    int resetSize();
    void setMode(int iMode);
    int getMode() const { return int(mFlags & IMAGE2D_MODE_MASK); }
    // The old texture's load reference goes, the new one's is taken. A texture that cannot be
    // loaded is not kept; in repeat mode one that does not fill its allocation answers
    // ERROR_TEXTURE_NOT_POWER_OF_2 and is kept.
    int setTexture(Texture* iTexture);
    Texture* getTexture() const { return mTexture; }
    // Also switches to the source-rectangle mode.
    void setSourceRect(const Rect2i& iRect);
    void setOrigin(const Point2f& iOrigin);
    void setCentered(bool iCentered);
    void setFlipH(bool iFlip);
    void setFlipV(bool iFlip);
    bool isFlippedH() const { return (mFlags & IMAGE2D_FLIP_H) != 0; }
    bool isFlippedV() const { return (mFlags & IMAGE2D_FLIP_V) != 0; }
    void setColor(Color iColor);
    Color getColor() const { return mColor; }
    float getX() const { return mX; }
    float getY() const { return mY; }
    float getWidth() const { return mWidth; }
    float getHeight() const { return mHeight; }
    std::uint32_t getFlags() const { return mFlags; }
    std::uint8_t getDirty() const { return mDirty; }
    bool isClippedOut() const { return (mFlags & IMAGE2D_CLIPPED_OUT) != 0; }

    void setClipGroup(ClipGroup2D* iClipGroup);
    ClipGroup2D* getClipGroup() const { return mClipGroup; }
    // Forgets the group without touching its list.
    void detachClipGroup();
    void invalidateClip() { invalidate(IMAGE2D_DIRTY_CLIP); }
    void invalidate(const std::uint8_t iBits) { mDirty |= iBits; }
    // True without a texture.
    bool isTextureFull() const;

protected:
    // The four corners (left top, right top, left bottom, right bottom) at the depth given, cut
    // to the clip group; false, with the clipped-out bit set, when nothing is left.
    bool computeQuad(float iDepth, Vertex2D (&oVertices)[4]);
    // Repeat and source-rectangle modes wrap, the others clamp.
    bool isWrapped() const;
    bool isSmoothed() const;

private:
    // The group keeps the image's place in its list, so that leaving it takes no search.
    friend class ClipGroup2D;

    Texture* mTexture = nullptr;
    float mX;
    float mY;
    float mWidth;
    float mHeight;
    std::uint32_t mFlags = IMAGE2D_CENTERED;
    Color mColor;
    ClipGroup2D* mClipGroup = nullptr;
    std::size_t mClipSlot = 0;
    Rect2i mSourceRect;
    float mScale = 1.0f;
    float mAngle = 0.0f;
    Point2f mOrigin;
    std::uint8_t mDirty = IMAGE2D_DIRTY_ALL;
};
