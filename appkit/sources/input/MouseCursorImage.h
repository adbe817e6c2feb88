#pragma once
// A picture that a cursor draws: the texture and the pixel of it that sits on the cursor's
// position. An owned texture gives back one reference when it is replaced or the picture goes.

#include "utils/Point2i.h"

class Texture;

class MouseCursorImage {
public:
    MouseCursorImage() = default;
    MouseCursorImage(Texture* iTexture, const Point2i& iHotSpot, bool iOwned);
    ~MouseCursorImage();
    MouseCursorImage(MouseCursorImage&& ioOther) noexcept;
    MouseCursorImage& operator=(MouseCursorImage&& ioOther) noexcept;
    MouseCursorImage(const MouseCursorImage&) = delete;
    MouseCursorImage& operator=(const MouseCursorImage&) = delete;

    void setTexture(Texture* iTexture, bool iOwned);
    Texture* getTexture() const { return mTexture; }
    const Point2i& getHotSpot() const { return mHotSpot; }
    void setHotSpot(const Point2i& iHotSpot) { mHotSpot = iHotSpot; }

private:
    Texture* mTexture = nullptr;
    Point2i mHotSpot;
    bool mOwned = false;
};
