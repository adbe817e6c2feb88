/*
 * Builds and lays out one text and its optional shadow. The constructors end in setUp(), which
 * picks the font and creates the texts; from then on the shadow follows mText, with content, size,
 * clipping and alignment changed on both together. A layout runs in a fixed order, width, then
 * size by fitRoom(), then position by align(), since each step reads what the one before it set.
 * Info-tip components are deleted through the interface manager's queue, the texts directly.
 */
#include "Label.h"

#include "ComponentGSManager.h"
#include "InterfaceManager.h"
#include "LabelGS.h"
#include "engine2d/Police.h"
#include "engine2d/Text.h"
#include "main/ApplicationGeneric.h"
#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

namespace {

// Starting values only: updateShadow() overwrites the line mode and the horizontal alignment with
// the text's right after creation.
constexpr int kShadowFlags = TEXT_FLAG_MULTILINE | TEXT_FLAG_ALIGN_H_LEFT;

// Queued, not deleted at once, since the component may still be in use by the event being handled.
// Null is ignored.
void DeleteLater(Component* const iComponent) {
    if (iComponent != nullptr) {
        getApplicationGeneric()->getInterfaceManager()->pushAction(iComponent, ACTION_DELETE);
    }
}

} // namespace

Label::Label(const int iX, const int iY, const int iWidth, const int iHeight, const StringBase<char>& iText,
             const Color iColor, const int iFlags, Police* const iPolice)
    : Label(Rect2i(iX, iY, iWidth, iHeight), iText, iColor, iFlags, iPolice) {}

Label::Label(const Rect2i& iRect, const StringBase<char>& iText, const Color iColor, const int iFlags,
             Police* const iPolice)
    : Component(iRect) {
    setUp(LabelGS("", 0, iColor, iFlags, LABEL_ALIGN_V_TOP), iPolice, iText);
}

Label::Label(const Rect2i& iRect, const StringBase<char>& iText, const LabelGS& iStyle) : Component(iRect) {
    setUp(iStyle, nullptr, iText);
}

Label::Label(const Rect2i& iRect, const StringBase<char>& iText, const int iStyle)
    : Label(iRect, iText, *getApplicationGeneric()->getComponentGSManager()->getLabelGS(iStyle)) {}

Label::~Label() {
    delete mText;
    delete mShadowText;
    DeleteLater(mInfoTipData);
}

// Font order: the one passed in, else the style's index, else font 0. With 3 fonts, index 5 falls
// back to font 0, and so does index 1 if its slot is null. The text starts at the rectangle's
// corner; mAlignV has no effect before the first align().
void Label::setUp(const LabelGS& iStyle, Police* iPolice, const StringBase<char>& iText) {
    mAlignV = iStyle.getAlignV();
    if (iPolice == nullptr) {
        const ApplicationGeneric* const application = getApplicationGeneric();
        KIT_ASSERT(application->getPoliceCount() > 0);
        const int index = iStyle.getPoliceIndex();
        iPolice = index < application->getPoliceCount() && application->getPolice(index) != nullptr
                      ? application->getPolice(index)
                      : application->getPolice(0);
    }
    KIT_ASSERT(iPolice);
    mText =
        iPolice->createText(mRect.x, mRect.y, mRect.w, iText, iStyle.getColor(), iPolice->getSize(), iStyle.getFlags());
    mShadowOffset = iStyle.getShadowOffset();
    mShadowColor = iStyle.getShadowColor();
    updateShadow();
}

// A room at y 100 of height 40 puts a centred text 16 high at 100 + 12 = 112 and a bottom one at
// 100 + 24 = 124. A centred text 50 high starts 5 above the room.
void Label::align() {
    const Rect2i room = textRoom();
    int y = room.y;
    if (mAlignV == LABEL_ALIGN_V_CENTER) {
        y += (room.h - mText->getHeight()) / 2;
    } else if (mAlignV == LABEL_ALIGN_V_BOTTOM) {
        y += room.h - mText->getHeight();
    }
    mText->setPosition(room.x, y);
    placeShadow();
}

Rect2i Label::textRoom() const {
    return mHasRoom ? Rect2i(mRect.x + mRoom.x, mRect.y + mRoom.y, mRoom.w, mRoom.h) : mRect;
}

// Starts again from the font's own size, so a text shrunk earlier can grow back. Then it halves
// the range: at font size 20, with 13 the largest that fits, it tries 10, 15, 12, 13 and 14.
void Label::fitRoom() {
    if (!mHasRoom) {
        return;
    }
    const auto fits = [this] { return mText->getTextWidth() <= mRoom.w && mText->getHeight() <= mRoom.h; };
    int largest = mText->getPolice()->getSize();
    setTextSize(largest);
    if (fits()) {
        return;
    }
    // A text grows with its size: the largest size that fits, or the smallest.
    int smallest = 1;
    --largest;
    while (smallest < largest) {
        // Rounded up, so that with two sizes left the larger is tried; rounding down would repeat
        // the smaller for ever.
        const int size = (smallest + largest + 1) / 2;
        setTextSize(size);
        if (fits()) {
            smallest = size;
        } else {
            largest = size - 1;
        }
    }
    // The last size tried may be one that did not fit, 14 in the example.
    setTextSize(smallest);
}

void Label::setTextSize(const int iSize) {
    mText->setSize(iSize);
    if (mShadowText != nullptr) {
        mShadowText->setSize(iSize);
    }
}

void Label::placeShadow() {
    if (mShadowText != nullptr) {
        mShadowText->setPosition(mText->getX() + mShadowOffset.x, mText->getY() + mShadowOffset.y);
    }
}

void Label::updateShadow() {
    if (mShadowColor.getA() == 0) {
        delete mShadowText;
        mShadowText = nullptr;
        return;
    }
    if (mShadowText == nullptr) {
        mShadowText = mText->getPolice()->createText(mText->getX() + mShadowOffset.x, mText->getY() + mShadowOffset.y,
                                                     textRoom().w, mText->getText(), mText->getColor(),
                                                     mText->getSize(), kShadowFlags);
        // Later calls of setClipGroup() reach only a shadow that exists, so a new one takes the
        // group here.
        mShadowText->setClipGroup(mClipGroup);
    }
    mShadowText->setMultiline(mText->isMultiline());
    mShadowText->setAlignH(mText->getAlignH());
    placeShadow();
    mShadowText->setText(mText->getText());
    mShadowText->setColor(mShadowColor);
}

void Label::setText(const StringBase<char>& iText) {
    mText->setText(iText);
    if (mShadowText != nullptr) {
        mShadowText->setText(iText);
    }
    fitRoom();
    align();
}

// The style's font is not taken: the text keeps the one it was created with.
void Label::setStyle(const LabelGS& iStyle) {
    mAlignV = iStyle.getAlignV();
    setAlignH(iStyle.getAlignH());
    setMultiline(iStyle.isMultiline());
    setColor(iStyle.getColor());
    mShadowColor = iStyle.getShadowColor();
    mShadowOffset = iStyle.getShadowOffset();
    updateShadow();
    fitRoom();
    align();
}

void Label::setAlignV(const int iAlignV) {
    mAlignV = iAlignV;
    align();
}

void Label::setAlignH(const int iAlignH) {
    mText->setAlignH(iAlignH);
    if (mShadowText != nullptr) {
        mShadowText->setAlignH(iAlignH);
    }
}

void Label::setMultiline(const bool iMultiline) {
    mText->setMultiline(iMultiline);
    if (mShadowText != nullptr) {
        mShadowText->setMultiline(iMultiline);
    }
}

void Label::setTextRoom(const Rect2i& iRoom) {
    mHasRoom = true;
    mRoom = iRoom;
    refresh();
}

void Label::setShadowColor(const Color iColor) {
    mShadowColor = iColor;
    if (mShadowText != nullptr && iColor.getA() != 0) {
        mShadowText->setColor(iColor);
        return;
    }
    updateShadow();
}

void Label::setShadowOffset(const Point2i& iOffset) {
    mShadowOffset = iOffset;
    placeShadow();
}

void Label::setInfoTip(const StringBase<char>& iText, Component* const iData) {
    mInfoTipText = iText;
    // Passing the current component again, say with a new text, must not delete it.
    if (mInfoTipData != iData) {
        DeleteLater(mInfoTipData);
    }
    mInfoTipData = iData;
}

int Label::render() {
    int err = mShadowText != nullptr ? mShadowText->render() : ERROR_OK;
    if (err == ERROR_OK) {
        err = mText->render();
    }
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "Label::render");
    }
    return err;
}

void Label::refresh() {
    // The width first: the lines break inside it, which sets the height the alignment reads.
    const int width = textRoom().w;
    mText->setWidth(width);
    if (mShadowText != nullptr) {
        mShadowText->setWidth(width);
    }
    fitRoom();
    align();
}

void Label::setClipGroup(ClipGroup2D* const iClipGroup) {
    Component::setClipGroup(iClipGroup);
    mText->setClipGroup(iClipGroup);
    if (mShadowText != nullptr) {
        mShadowText->setClipGroup(iClipGroup);
    }
}

void Label::setColor(const Color iColor) {
    mText->setColor(iColor);
    Component::setColor(iColor);
}
