/*
 * Draws a container's background through Image2D pictures that copy the container's state. The
 * pictures start with no texture and zero size, and refresh() gives them position, size, colour
 * and the style's textures, so it has to run before render() has anything to show and again after
 * the container changes. The simple variant keeps one picture, while the nine-part one derives
 * nine places from the container's rectangle and graphic margins. The pictures belong to the
 * graphics object and are deleted with it.
 */
#include "ContainerG.h"

#include "Container.h"
#include "engine2d/Engine2D.h"
#include "engine2d/Image2D.h"
#include "engine2d/Texture.h"
#include "main/ApplicationGeneric.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

#include <algorithm>

namespace {

Image2D* NewImage(const Container* const iContainer) {
    return getApplicationGeneric()->getEngine2D()->createImage2D(0.0f, 0.0f, nullptr, IMAGE2D_MODE_STRETCH, 0.0f, 0.0f,
                                                                 gColorWhite, iContainer->getClipGroup());
}

} // namespace

ContainerGSimple::ContainerGSimple(const ContainerGS* const iStyle, Container* const iContainer)
    : ContainerG(iStyle, iContainer), mImage(NewImage(iContainer)) {}

ContainerGSimple::~ContainerGSimple() {
    delete mImage;
}

int ContainerGSimple::render() {
    const int err = mImage->render();
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "ContainerGSimple::render");
    }
    return err;
}

int ContainerGSimple::refresh() {
    mImage->setPosition(mContainer->getX(), mContainer->getY());
    mImage->setSize(mContainer->getWidth(), mContainer->getHeight(), IMAGE2D_MODE_STRETCH);
    mImage->setColor(mContainer->getColor());
    // The texture comes last, so position, size and colour are up to date even when setting it
    // fails.
    const int err = mImage->setTexture(mStyle->getTexture(0));
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "ContainerGSimple::refresh");
    }
    return err;
}

Texture* ContainerGSimple::getDefaultTexture() const {
    return mImage->getTexture();
}

void ContainerGSimple::setClipGroup(ClipGroup2D* const iClipGroup) {
    mImage->setClipGroup(iClipGroup);
}

ContainerG9Part::ContainerG9Part(const ContainerGS9Part* const iStyle, Container* const iContainer)
    : ContainerG(iStyle, iContainer) {
    // The loop variable is a reference to the pointer, so the assignment fills the array slot and
    // not a copy.
    for (Image2D*& image : mImages) {
        image = NewImage(iContainer);
    }
}

ContainerG9Part::~ContainerG9Part() {
    for (Image2D* const image : mImages) {
        delete image;
    }
}

int ContainerG9Part::render() {
    // Slots are drawn in array order, the background last, and the first failure skips the rest.
    for (Image2D* const image : mImages) {
        const int err = image->render();
        if (err != ERROR_OK) {
            KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "ContainerG9Part::render");
            return err;
        }
    }
    return ERROR_OK;
}

int ContainerG9Part::refresh() {
    // A negative size lays out as an empty one.
    const Rect2i& size = mContainer->getRect();
    const Rect2i rect(size.x, size.y, std::max(size.w, 0), std::max(size.h, 0));
    const Rect2i& margins = mContainer->getGraphicMargins();
    int l = margins.x;
    int t = margins.y;
    int r = margins.w;
    int b = margins.h;
    // A frame larger than the container shrinks its borders in proportion.
    if (rect.w < l + r) {
        // The sum is kept because l changes before r is computed. Width 30 with borders 20 and 40
        // gives 10 and 20. The width is at least 0 here, so the sum is positive and the division
        // is defined.
        const int sum = l + r;
        l = rect.w * l / sum;
        r = rect.w * r / sum;
    }
    if (rect.h < t + b) {
        const int sum = t + b;
        t = rect.h * t / sum;
        b = rect.h * b / sum;
    }
    const int innerW = rect.w - l - r;
    const int innerH = rect.h - t - b;
    const int x2 = rect.x + rect.w - r;
    const int y2 = rect.y + rect.h - b;
    // The order must follow ContainerGS9PartSlot, because one index picks the picture, its place
    // and the style's texture.
    const Rect2i places[CONTAINER_9PART_COUNT] = {
        {rect.x, rect.y + t, l, innerH},
        {x2, rect.y + t, r, innerH},
        {rect.x + l, rect.y, innerW, t},
        {rect.x + l, y2, innerW, b},
        {rect.x, rect.y, l, t},
        {x2, rect.y, r, t},
        {rect.x, y2, l, b},
        {x2, y2, r, b},
        {rect.x + l, rect.y + t, innerW, innerH},
    };
    const bool tiled = static_cast<const ContainerGS9Part*>(mStyle)->isTiled();
    const Color color = mContainer->getColor();
    for (int i = 0; i < CONTAINER_9PART_COUNT; ++i) {
        Image2D* const image = mImages[i];
        const Rect2i& place = places[i];
        image->setPosition(place.x, place.y);
        image->setColor(color);
        // Set before the size, because isTextureFull() below asks about the texture just assigned.
        image->setTexture(mStyle->getTexture(i));
        // A picture that does not fill its allocation would repeat the blank beyond it: it stretches.
        const bool repeats = i == CONTAINER_9PART_BACKGROUND && tiled && image->isTextureFull();
        image->setSize(place.w, place.h, repeats ? IMAGE2D_MODE_REPEAT : IMAGE2D_MODE_STRETCH);
    }
    return ERROR_OK;
}

void ContainerG9Part::setClipGroup(ClipGroup2D* const iClipGroup) {
    for (Image2D* const image : mImages) {
        image->setClipGroup(iClipGroup);
    }
}

void ContainerG9Part::markTextures() {
    for (Image2D* const image : mImages) {
        // The flag goes on the texture, not the picture, so other users of the same texture share
        // it.
        if (image->getTexture() != nullptr) {
            image->getTexture()->addFlags(TF_FILTER_WHEN_BOTH_SIDES_DIFFER);
        }
    }
}
