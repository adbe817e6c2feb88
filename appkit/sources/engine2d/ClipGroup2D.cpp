/*
 * Keeps the images that are cut to one shared rectangle. Each image stores its own index in the
 * list, so testing membership and removing take constant time. Image2D::setClipGroup calls add and
 * remove, and setRect marks the members for recomputation.
 */
#include "ClipGroup2D.h"

#include "Image2D.h"
#include "utils/Assert.h"

ClipGroup2D::~ClipGroup2D() {
    // detachClipGroup only clears the image's pointer and does not call remove, so the list stays
    // unchanged during the walk.
    for (Image2D* const image : mImages) {
        image->detachClipGroup();
    }
    mImages.clear();
}

bool ClipGroup2D::holds(const Image2D* const iImage) const {
    // A removed image keeps its old slot number, so the entry there must also point back to it.
    return iImage->mClipSlot < mImages.size() && mImages[iImage->mClipSlot] == iImage;
}

void ClipGroup2D::add(Image2D* const iImage) {
    KIT_ASSERT(!holds(iImage));
    iImage->mClipSlot = mImages.size();
    mImages.push_back(iImage);
}

bool ClipGroup2D::remove(Image2D* const iImage) {
    if (!holds(iImage)) {
        return false;
    }
    // The last member takes the slot: a text of many characters leaves in time linear in them.
    Image2D* const last = mImages.back();
    mImages[iImage->mClipSlot] = last;
    last->mClipSlot = iImage->mClipSlot;
    mImages.pop_back();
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
