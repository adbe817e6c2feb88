/*
 * Builds three child images in a row or column and derives their rectangles from the sizes of
 * their textures. Setting textures and refreshing both end in the same layout step, which reads
 * the three pictures and the container's own rectangle. That step does nothing until each part has
 * a texture of non-zero size, so textures may arrive one at a time, in any order.
 */
#include "Image3Part.h"

#include "ComponentGSManager.h"
#include "Image.h"
#include "engine2d/Image2D.h"
#include "engine2d/Texture.h"

namespace {

// The part's picture texture, when it has one with a size to keep the proportions of.
const Texture* Measured(const Image* const iPart) {
    const Texture* const texture = iPart->getPicture()->getTexture();
    return texture != nullptr && texture->getWidth() > 0 && texture->getHeight() > 0 ? texture : nullptr;
}

} // namespace

Image3Part::Image3Part(const Rect2i& iRect, const bool iVertical, Texture* const* const iTextures)
    : Container(iRect, CGS_CONTAINER_INVISIBLE), mVertical(iVertical) {
    for (Image*& part : mParts) {
        part = new Image(Rect2i(0, 0, iRect.w, iRect.h), static_cast<Texture*>(nullptr));
        addComponent(part);
    }
    if (iTextures != nullptr) {
        setTextures(iTextures[0], iTextures[1], iTextures[2]);
    } else {
        setTextures(nullptr, nullptr, nullptr);
    }
}

// The layout runs last, so it works from the rectangle and pictures as the base refresh leaves
// them.
void Image3Part::refresh() {
    Container::refresh();
    layout();
}

void Image3Part::setColor(const Color iColor) {
    Component::setColor(iColor);
    for (Image* const part : mParts) {
        part->setColor(iColor);
    }
}

// All three are set before the single layout, so it never measures a mix of old and new textures.
void Image3Part::setTextures(Texture* const iFirst, Texture* const iMiddle, Texture* const iLast) {
    mParts[0]->setTexture(iFirst);
    mParts[1]->setTexture(iMiddle);
    mParts[2]->setTexture(iLast);
    layout();
}

// An index outside 0 to 2 throws std::out_of_range; a negative one becomes a huge unsigned value
// and throws too.
void Image3Part::setTexture(const int iPart, Texture* const iTexture) {
    mParts.at(static_cast<std::size_t>(iPart))->setTexture(iTexture);
    layout();
}

void Image3Part::layout() {
    const Texture* const first = Measured(mParts[0]);
    const Texture* const last = Measured(mParts[2]);
    if (first == nullptr || Measured(mParts[1]) == nullptr || last == nullptr) {
        return;
    }
    const Rect2i& r = mRect;
    // Each end's length keeps its picture's proportions at the breadth.
    int firstLength = 0;
    int lastLength = 0;
    int total = 0;
    // Multiplying before dividing keeps the integer ratio exact: a 16x32 end in a horizontal strip
    // 16 high gets 16 * 16 / 32 = 8, and two such ends leave 84 of a width of 100.
    if (mVertical) {
        firstLength = first->getHeight() * r.w / first->getWidth();
        lastLength = last->getHeight() * r.w / last->getWidth();
        total = r.h;
    } else {
        firstLength = first->getWidth() * r.h / first->getHeight();
        lastLength = last->getWidth() * r.h / last->getHeight();
        total = r.w;
    }
    int middleLength = total - firstLength - lastLength;
    // Ends too long for the strip take half each and give up their proportions: a total of 15 with
    // two ends of 8 gives 7, 0 and 7.
    if (middleLength < 0) {
        middleLength = 0;
        firstLength = total / 2;
        lastLength = total / 2;
    }
    const int lengths[3] = {firstLength, middleLength, lastLength};
    int offset = 0;
    for (std::size_t i = 0; i < mParts.size(); ++i) {
        Image* const part = mParts[i];
        if (mVertical) {
            part->setPosition(r.x, r.y + offset, false);
            part->setSize(r.w, lengths[i], true);
        } else {
            part->setPosition(r.x + offset, r.y, false);
            part->setSize(lengths[i], r.h, true);
        }
        offset += lengths[i];
    }
}
