/*
 * Draws buttons in several ways: one stretched image, cross-faded images, three parts side by
 * side, or only a caption style. Each graphics object creates its images empty, and its refresh
 * reads the button's state, rectangle and colour to place and fill them; render then only draws
 * what the last refresh or update left. Some constructors also switch the button's automatic
 * caption style, which decides whether Button::refresh or the graphics style the caption. Errors
 * are logged once, where a method returns them, and passed on to the button.
 */
#include "ButtonG.h"

#include "Button.h"
#include "engine2d/Engine2D.h"
#include "engine2d/Image2D.h"
#include "engine2d/Texture.h"
#include "main/ApplicationGeneric.h"
#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

#include <algorithm>

namespace {

// The image starts with no picture and no size. It takes the button's clip group at once, as later
// changes arrive only through setClipGroup.
Image2D* NewImage(const Button* const iButton) {
    return getApplicationGeneric()->getEngine2D()->createImage2D(0.0f, 0.0f, nullptr, IMAGE2D_MODE_STRETCH, 0.0f, 0.0f,
                                                                 gColorWhite, iButton->getClipGroup());
}

// The image stretched over the rectangle.
int Place(Image2D& ioImage, const Rect2i& iRect) {
    ioImage.setPosition(iRect.x, iRect.y);
    return ioImage.setSize(iRect.w, iRect.h, IMAGE2D_MODE_STRETCH);
}

// Placed over the button, with the picture.
int Show(Image2D& ioImage, const Button& iButton, Texture* const iTexture) {
    // When the size cannot be set, the picture is left as it was and the error is returned.
    const int err = Place(ioImage, iButton.getRect());
    return err != ERROR_OK ? err : ioImage.setTexture(iTexture);
}

// Hands the error back unchanged, so that a caller can log and return in one statement.
int Logged(const int iError, const char* const iFunction) {
    if (iError != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, iError, iFunction);
    }
    return iError;
}

// The images in order; the first failure stops.
template <std::size_t N> int RenderAll(Image2D* const (&iImages)[N], const char* const iFunction) {
    for (Image2D* const image : iImages) {
        const int err = image->render();
        if (err != ERROR_OK) {
            return Logged(err, iFunction);
        }
    }
    return ERROR_OK;
}

template <std::size_t N> void ClipAll(Image2D* const (&iImages)[N], ClipGroup2D* const iClipGroup) {
    for (Image2D* const image : iImages) {
        image->setClipGroup(iClipGroup);
    }
}

template <std::size_t N> void DeleteAll(Image2D* const (&iImages)[N]) {
    for (Image2D* const image : iImages) {
        delete image;
    }
}

Color WithAlpha(const Color iColor, const int iAlpha) {
    return Color(iColor.getR(), iColor.getG(), iColor.getB(), iAlpha);
}

// The width of the picture's end at that height; 0 without a picture.
int EndWidth(const Image2D& iImage, const int iHeight) {
    const Texture* const texture = iImage.getTexture();
    // Multiplying first keeps the fraction: a picture 32 wide and 64 high gives 32 * 20 / 64 = 10
    // at height 20, where dividing first would give 0.
    return texture != nullptr && texture->getHeight() != 0 ? texture->getWidth() * iHeight / texture->getHeight() : 0;
}

} // namespace

// This use is given back in the destructor. Copying is deleted, so the two calls stay paired.
ButtonG::ButtonG(ButtonGS* const iStyle, Button* const iButton) : mStyle(iStyle), mButton(iButton) {
    mStyle->addUse();
}

ButtonG::~ButtonG() {
    mStyle->removeUse();
}

ButtonGSimple::ButtonGSimple(ButtonGSSimple* const iStyle, Button* const iButton)
    : ButtonG(iStyle, iButton), mImage(NewImage(iButton)) {
    // The button sets its own flag before it creates the graphics, so this choice replaces the one
    // made from its constructor's arguments.
    if (iStyle->getStateColours()) {
        iButton->setAutoLabelStyle(true);
    }
}

ButtonGSimple::~ButtonGSimple() {
    delete mImage;
}

int ButtonGSimple::render() {
    return Logged(mImage->render(), "ButtonGSimple::render");
}

int ButtonGSimple::refresh() {
    const int err = Show(*mImage, *mButton, mStyle->getTexture(mButton->getState()));
    if (err != ERROR_OK) {
        return Logged(err, "ButtonGSimple::refresh");
    }
    mImage->setColor(mButton->getColor());
    return ERROR_OK;
}

Texture* ButtonGSimple::getDefaultTexture() const {
    return mStyle->getTexture(BUTTON_STATE_RELEASED);
}

void ButtonGSimple::setClipGroup(ClipGroup2D* const iClipGroup) {
    mImage->setClipGroup(iClipGroup);
}

ButtonGProgressive::ButtonGProgressive(ButtonGSProgressive* const iStyle, Button* const iButton)
    : ButtonG(iStyle, iButton) {
    for (int i = 0; i < BUTTON_STATE_COUNT; ++i) {
        mImages[i] = NewImage(iButton);
        Texture* const texture = iStyle->getTexture(i);
        // A picture that is not available is not set, and its image stays empty. Later refreshes
        // only move the images and change their alpha; they do not set the pictures again.
        if (texture->isAvailable()) {
            mImages[i]->setTexture(texture);
        }
    }
    // The state at creation counts as fully faded in, so a new button does not start with a fade.
    mFadeTimes[iButton->getState()] = iStyle->getFadeDuration();
}

ButtonGProgressive::~ButtonGProgressive() {
    DeleteAll(mImages);
}

// Scales the button's alpha by the part of the fade done: alpha 200 at 100 ms of 400 gives 50. The
// style's duration is the divisor, so it must come to at least one millisecond.
int ButtonGProgressive::alphaOf(const int iState, const int iAlpha) const {
    const Time duration = static_cast<const ButtonGSProgressive*>(mStyle)->getFadeDuration();
    return iAlpha * mFadeTimes[iState].getMilliseconds() / duration.getMilliseconds();
}

int ButtonGProgressive::render() {
    for (Image2D* const image : mImages) {
        if (image->getColor().getA() == 0) {
            continue;
        }
        const int err = image->render();
        if (err != ERROR_OK) {
            return Logged(err, "ButtonGProgressive::render");
        }
    }
    return ERROR_OK;
}

int ButtonGProgressive::refresh() {
    const int alpha = mButton->getColor().getA();
    for (int i = 0; i < BUTTON_STATE_COUNT; ++i) {
        const int err = Place(*mImages[i], mButton->getRect());
        if (err != ERROR_OK) {
            return Logged(err, "ButtonGProgressive::refresh");
        }
        // The released image is passed over because its alpha does not follow its fade time.
        if (i != BUTTON_STATE_RELEASED) {
            mImages[i]->setColor(WithAlpha(mImages[i]->getColor(), alphaOf(i, alpha)));
        }
    }
    return ERROR_OK;
}

void ButtonGProgressive::update() {
    const Time duration = static_cast<const ButtonGSProgressive*>(mStyle)->getFadeDuration();
    const Time frame = getApplicationGeneric()->getFrameTime();
    const int alpha = mButton->getColor().getA();
    const int shown = mButton->getState();
    // The state on show gains the frame time and stops at the duration: at 290 ms of 300, a frame
    // of 16 ms gives 300, not 306. Once there, its colour is no longer written here.
    if (mFadeTimes[shown] < duration) {
        mFadeTimes[shown] += frame;
        mFadeTimes[shown] = std::min(mFadeTimes[shown], duration);
        if (shown != BUTTON_STATE_RELEASED) {
            mImages[shown]->setColor(WithAlpha(mImages[shown]->getColor(), alphaOf(shown, alpha)));
        }
    }
    // The states not on show lose the same frame time, down to 0, and are then skipped. A fade cut
    // short turns back from where it stood: an image at 120 ms that stops showing goes to 104
    // after a frame of 16 ms.
    for (int i = 0; i < BUTTON_STATE_COUNT; ++i) {
        if (i == shown || !(mFadeTimes[i] > Time(0))) {
            continue;
        }
        mFadeTimes[i] = std::max(mFadeTimes[i] - frame, Time(0));
        // The released picture is the base layer: it stays while the others fade over it.
        const int faded = i == BUTTON_STATE_RELEASED ? alpha : alphaOf(i, alpha);
        mImages[i]->setColor(WithAlpha(mImages[i]->getColor(), faded));
    }
}

Texture* ButtonGProgressive::getDefaultTexture() const {
    return mStyle->getTexture(BUTTON_STATE_RELEASED);
}

void ButtonGProgressive::setClipGroup(ClipGroup2D* const iClipGroup) {
    ClipAll(mImages, iClipGroup);
}

ButtonGSimpleDynamic::ButtonGSimpleDynamic(ButtonGSSimpleDynamic* const iStyle, Button* const iButton)
    : ButtonG(iStyle, iButton), mImage(NewImage(iButton)) {}

ButtonGSimpleDynamic::~ButtonGSimpleDynamic() {
    delete mImage;
}

int ButtonGSimpleDynamic::render() {
    return Logged(mImage->render(), "ButtonGSimpleDynamic::render");
}

int ButtonGSimpleDynamic::refresh() {
    // The picture comes from the button's own table, not from the style, so two buttons of one
    // style can show different pictures.
    return Logged(Show(*mImage, *mButton, getTexture(mButton->getState())), "ButtonGSimpleDynamic::refresh");
}

void ButtonGSimpleDynamic::setClipGroup(ClipGroup2D* const iClipGroup) {
    mImage->setClipGroup(iClipGroup);
}

// Only the table changes; the image takes the new picture at the next refresh.
void ButtonGSimpleDynamic::setTexture(const int iState, Texture* const iTexture) {
    KIT_ASSERT(iState >= 0 && iState < BUTTON_STATE_COUNT);
    mTextures[iState] = iTexture;
}

Texture* ButtonGSimpleDynamic::getTexture(const int iState) const {
    KIT_ASSERT(iState >= 0 && iState < BUTTON_STATE_COUNT);
    return mTextures[iState];
}

// With the flag on, Button::refresh applies the style's caption style of the state, which is why
// this class needs no refresh of its own.
ButtonGText::ButtonGText(ButtonGS* const iStyle, Button* const iButton) : ButtonG(iStyle, iButton) {
    iButton->setAutoLabelStyle(true);
}

// The caption styles are copied from the style, so colours changed on this button do not reach the
// others that share it.
ButtonGTextDynamic::ButtonGTextDynamic(ButtonGSTextDynamic* const iStyle, Button* const iButton)
    : ButtonGText(iStyle, iButton), mLabelStyles{iStyle->getLabelStyle(BUTTON_STATE_RELEASED),
                                                 iStyle->getLabelStyle(BUTTON_STATE_PRESSED),
                                                 iStyle->getLabelStyle(BUTTON_STATE_ROLLED_OVER),
                                                 iStyle->getLabelStyle(BUTTON_STATE_DISABLED)} {
    // The base constructor has just turned the flag on. Left on, it would make each
    // Button::refresh apply the style's caption style before this button's own copy replaces it.
    iButton->setAutoLabelStyle(false);
}

int ButtonGTextDynamic::refresh() {
    mButton->applyLabelStyle(getLabelStyle(mButton->getState()));
    return ERROR_OK;
}

// The index is either a state or the shadow's. A new colour is only stored here and shows at the
// next refresh of the button.
void ButtonGTextDynamic::setStateColour(const int iIndex, const Color iColor) {
    KIT_ASSERT(iIndex >= 0 && iIndex < BUTTON_COLOR_COUNT);
    if (iIndex != BUTTON_COLOR_SHADOW) {
        mLabelStyles[static_cast<std::size_t>(iIndex)].setColor(iColor);
        return;
    }
    for (LabelGS& style : mLabelStyles) {
        style.setShadowColor(iColor);
        style.setShadowColorSkinIndex(-1);
    }
}

ButtonGImage::ButtonGImage(ButtonGSImage* const iStyle, Button* const iButton)
    : ButtonG(iStyle, iButton), mImage(NewImage(iButton)) {}

ButtonGImage::~ButtonGImage() {
    delete mImage;
}

int ButtonGImage::render() {
    return Logged(mImage->render(), "ButtonGImage::render");
}

int ButtonGImage::refresh() {
    const int state = mButton->getState();
    // The fallback also keeps the index inside the style's pictures: a state numbered at or past
    // their count uses the released one.
    const int slot = state < mStyle->getTextureCount() ? state : BUTTON_STATE_RELEASED;
    return Logged(Show(*mImage, *mButton, mStyle->getTexture(slot)), "ButtonGImage::refresh");
}

Texture* ButtonGImage::getDefaultTexture() const {
    return mStyle->getTexture(BUTTON_STATE_RELEASED);
}

void ButtonGImage::setClipGroup(ClipGroup2D* const iClipGroup) {
    mImage->setClipGroup(iClipGroup);
}

ButtonG3Part::ButtonG3Part(ButtonGS3Part* const iStyle, Button* const iButton) : ButtonG(iStyle, iButton) {
    for (Image2D*& image : mImages) {
        image = NewImage(iButton);
    }
    iButton->setAutoLabelStyle(true);
}

ButtonG3Part::~ButtonG3Part() {
    DeleteAll(mImages);
}

int ButtonG3Part::render() {
    return RenderAll(mImages, "ButtonG3Part::render");
}

int ButtonG3Part::refresh() {
    const int state = mButton->getState();
    // A disabled button borrows the released pictures, while its caption can still differ through
    // the automatic caption style.
    const int shown = state == BUTTON_STATE_DISABLED ? BUTTON_STATE_RELEASED : state;
    for (int part = 0; part < BUTTON_PART_COUNT; ++part) {
        // The style's pictures are grouped by state, then by part: with three parts, state 2 uses
        // pictures 6 to 8. They must be set before the ends are measured, because EndWidth reads
        // the picture from the image.
        mImages[part]->setTexture(mStyle->getTexture(shown * BUTTON_PART_COUNT + part));
    }
    const Rect2i& rect = mButton->getRect();
    int left = EndWidth(*mImages[BUTTON_PART_LEFT], rect.h);
    int right = EndWidth(*mImages[BUTTON_PART_RIGHT], rect.h);
    // Ends too wide for the button share its width. With ends of 10, a width of 100 leaves 80 for
    // the middle; a width of 15 gives ends of 7 and a middle of 1, so the middle is never
    // negative.
    if (rect.w < left + right) {
        left = rect.w / 2;
        right = rect.w / 2;
    }
    Place(*mImages[BUTTON_PART_LEFT], {rect.x, rect.y, left, rect.h});
    Place(*mImages[BUTTON_PART_MIDDLE], {rect.x + left, rect.y, rect.w - left - right, rect.h});
    // The right end is placed back from the button's right edge, where the middle stops.
    Place(*mImages[BUTTON_PART_RIGHT], {rect.x + rect.w - right, rect.y, right, rect.h});
    for (Image2D* const image : mImages) {
        image->setColor(mButton->getColor());
    }
    return ERROR_OK;
}

void ButtonG3Part::setClipGroup(ClipGroup2D* const iClipGroup) {
    ClipAll(mImages, iClipGroup);
}
