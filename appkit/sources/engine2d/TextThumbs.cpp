/*
 * Lays a text out through the base class, then mirrors the character boxes into 2D images that
 * stretch the font's glyphs to them. Image i belongs to box i and to character i of mText. The
 * image list grows but does not shrink before destruction, so a shorter text leaves spare images
 * without a texture. A new size goes through a full rebuild, while a move or a recolour only
 * touches the images that exist.
 */
#include "TextThumbs.h"

#include "Engine2D.h"
#include "Image2D.h"
#include "PoliceThumbs.h"
#include "Texture.h"
#include "main/ApplicationGeneric.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

TextThumbs::TextThumbs(const int iX, const int iY, const int iWidth, const StringBase<char>& iText,
                       PoliceThumbs* const iPolice, const Color iColor, const int iFlags, const int iSize)
    : Text(iX, iY, iWidth, iText, iPolice, iColor, iFlags), mPoliceThumbs(iPolice), mSize(iSize) {
    // Called here because the measures read mPoliceThumbs and mSize, which are not set yet while
    // the base constructor runs.
    rebuild();
}

TextThumbs::~TextThumbs() {
    for (Image2D* const image : mImages) {
        delete image;
    }
}

// Multiplies before dividing to keep precision, then truncates: a glyph 10 wide in a font of
// height 16, at size 24, gives 10 * 24 / 16 = 15.
int TextThumbs::scaled(const int iValue) const {
    const int height = mPoliceThumbs->getSize();
    return height == 0 ? 0 : iValue * mSize / height;
}

int TextThumbs::getCharWidth(const char iChar) const {
    const Texture* const glyph = mPoliceThumbs->getGlyph(iChar);
    return glyph != nullptr ? scaled(glyph->getWidth()) : 0;
}

int TextThumbs::getCharHeight() const {
    return scaled(mPoliceThumbs->getSize());
}

int TextThumbs::getLineSpacing() const {
    return scaled(mPoliceThumbs->getLineSpacing());
}

int TextThumbs::getCharSpacing(int) const {
    return scaled(mPoliceThumbs->getCharSpacing());
}

void TextThumbs::setSize(const int iSize) {
    if (iSize != mSize) {
        mSize = iSize;
        rebuild();
    }
}

void TextThumbs::setPosition(const int iX, const int iY) {
    if (iX == mX && iY == mY) {
        return;
    }
    // The layout does not depend on the position, so boxes and images move by the same difference
    // instead of being rebuilt.
    const int dx = iX - mX;
    const int dy = iY - mY;
    shiftCharBoxes(dx, dy);
    for (Image2D* const image : mImages) {
        image->setPosition(static_cast<int>(image->getX()) + dx, static_cast<int>(image->getY()) + dy);
    }
    mX = iX;
    mY = iY;
    placeCursor();
}

void TextThumbs::rebuild() {
    Text::rebuild();
    Engine2D* const engine = getApplicationGeneric()->getEngine2D();
    const std::vector<CharBox>& boxes = getCharBoxes();
    while (mImages.size() < boxes.size()) {
        mImages.push_back(
            engine->createImage2D(0.0f, 0.0f, nullptr, IMAGE2D_MODE_TEXTURE_SIZE, 0.0f, 0.0f, gColorWhite, nullptr));
    }
    for (std::size_t i = 0; i < mImages.size(); ++i) {
        Image2D* const image = mImages[i];
        if (i >= boxes.size()) {
            // A spare image loses the glyph of the earlier, longer text but stays in the list for
            // reuse.
            image->setTexture(nullptr);
            continue;
        }
        const CharBox& box = boxes[i];
        const int index = static_cast<int>(i);
        image->setPosition(box.x, box.y);
        image->setSize(box.width, box.height, IMAGE2D_MODE_STRETCH);
        image->setClipGroup(mClipGroup);
        // A line feed that ends a line and a character without a glyph are not drawn.
        const bool drawn = box.width != 0 && !endsLine(index);
        const int err = image->setTexture(drawn ? mPoliceThumbs->getGlyph(mText[i]) : nullptr);
        // A glyph that fails is logged and the loop goes on, so the other characters still get
        // their images.
        if (err != ERROR_OK) {
            KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "TextThumbs::rebuild");
        }
        image->setColor(getColor(index));
    }
}

void TextThumbs::refreshColors() {
    for (std::size_t i = 0; i < mImages.size(); ++i) {
        mImages[i]->setColor(getColor(static_cast<int>(i)));
    }
}

int TextThumbs::render() {
    // Stops at the end of the text, which skips the spare images, and never reads past the image
    // list.
    for (std::size_t i = 0; i < mText.size() && i < mImages.size(); ++i) {
        const int err = mImages[i]->render();
        if (err != ERROR_OK) {
            KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "TextThumbs::render");
            return err;
        }
    }
    return Text::render();
}

const Image2D* TextThumbs::getImage(const int iIndex) const {
    return iIndex >= 0 && iIndex < static_cast<int>(mImages.size()) ? mImages[static_cast<std::size_t>(iIndex)]
                                                                    : nullptr;
}
