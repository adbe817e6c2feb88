#include "ClipGroup2D.h"

#include "Image2D.h"

#include <algorithm>

ClipGroup2D::~ClipGroup2D() {
    for (Image2D* const image : mImages) {
        image->detachClipGroup();
    }
    mImages.clear();
}

void ClipGroup2D::add(Image2D* const iImage) {
    mImages.push_back(iImage);
}

bool ClipGroup2D::remove(Image2D* const iImage) {
    const auto found = std::find(mImages.begin(), mImages.end(), iImage);
    if (found == mImages.end()) {
        return false;
    }
    mImages.erase(found);
    return true;
}

void ClipGroup2D::setRect(const int iX, const int iY, const int iWidth, const int iHeight) {
    if (iX == mRect.x && iY == mRect.y && iWidth == mRect.w && iHeight == mRect.h) {
        return;
    }
    mRect = Rect2i(iX, iY, iWidth, iHeight);
    for (Image2D* const image : mImages) {
        image->invalidateClip();
    }
}
