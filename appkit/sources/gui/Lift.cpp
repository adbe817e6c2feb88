/*
 * Turns mouse positions into a value and the value into a caret position. layout() cuts the track
 * out of the rectangle between the two buttons, sizeCaret() sets the caret's length, and
 * updateCaret() derives its place from the value. User input goes through changeByUser(), which
 * snaps, clamps, places and reports; setValue() skips the report. The track must be laid out
 * before the buttons are placed or the caret is sized.
 */
#include "Lift.h"

#include "Button.h"
#include "ComponentGSManager.h"
#include "InterfaceManager.h"
#include "LiftG.h"
#include "LiftGS.h"
#include "input/MouseEvent.h"
#include "main/ApplicationGeneric.h"
#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

#include <algorithm>
#include <cstdint>

namespace {

const LiftGS* LiftStyle(const int iStyle) {
    const ComponentGSManager* const styles = getApplicationGeneric()->getComponentGSManager();
    KIT_ASSERT(styles->getComponentGS(iStyle)->isLiftGS());
    return static_cast<const LiftGS*>(styles->getComponentGS(iStyle));
}

// a * b / c without overflow of the product.
int MulDiv(const int iA, const int iB, const int iC) {
    return static_cast<int>(std::int64_t(iA) * iB / iC);
}

// The size scaled to the length across, keeping its proportions.
Point2i ScaledAcross(const Point2i& iSize, const int iAcross, const bool iVertical) {
    // An arrow of 20 x 30 in a vertical lift 10 wide becomes 10 x 15.
    return iVertical ? Point2i(iAcross, MulDiv(iAcross, iSize.y, iSize.x))
                     : Point2i(MulDiv(iAcross, iSize.x, iSize.y), iAcross);
}

} // namespace

Lift::Lift(const Rect2i& iRect, const int iOrientation, const int iStyle)
    : Container(iRect, CGS_CONTAINER_INVISIBLE), mOrientation(iOrientation), mStyle(LiftStyle(iStyle)) {
    mLiftG = mStyle->createG(this);
    KIT_ASSERT(mLiftG);
    layout();
    placeButtons();
    setRange(0, 10, 1, 0.1f, 0);
}

Lift::~Lift() {
    KIT_ASSERT(mLiftG);
    delete mLiftG;
}

// If either button is too wide for the lift, both are scaled. A vertical lift at y 100, 200 high,
// with buttons 16 high, has its track from 116 to 284.
void Lift::layout() {
    const bool vertical = isVertical();
    const Point2i& firstStyleSize = vertical ? mStyle->getUpSize() : mStyle->getLeftSize();
    const Point2i& secondStyleSize = vertical ? mStyle->getDownSize() : mStyle->getRightSize();
    const int across = vertical ? mRect.w : mRect.h;
    const auto acrossOf = [vertical](const Point2i& iSize) { return vertical ? iSize.x : iSize.y; };
    const bool scaled =
        mStyle->isAlwaysScalingButtons() || across < acrossOf(firstStyleSize) || across < acrossOf(secondStyleSize);
    mFirstSize = scaled ? ScaledAcross(firstStyleSize, across, vertical) : firstStyleSize;
    mSecondSize = scaled ? ScaledAcross(secondStyleSize, across, vertical) : secondStyleSize;
    const int start = vertical ? mRect.y : mRect.x;
    const int length = vertical ? mRect.h : mRect.w;
    mTrackStart = start + getAlong(mFirstSize);
    mTrackEnd = start + length - getAlong(mSecondSize);
    mTrackRect = vertical ? Rect2i(mRect.x, mTrackStart, mRect.w, mTrackEnd - mTrackStart)
                          : Rect2i(mTrackStart, mRect.y, mTrackEnd - mTrackStart, mRect.h);
}

// Button places are relative to the lift's corner, so the rectangle's start is taken off the
// absolute mTrackEnd: 284 - 100 = 184 for the track in layout()'s example. Across, each button is
// centred.
void Lift::placeButtons() {
    const bool vertical = isVertical();
    Point2i first;
    Point2i second;
    if (vertical) {
        first = {(mRect.w - mFirstSize.x) / 2, 0};
        second = {(mRect.w - mSecondSize.x) / 2, mTrackEnd - mRect.y};
    } else {
        first = {0, (mRect.h - mFirstSize.y) / 2};
        second = {mTrackEnd - mRect.x, (mRect.h - mSecondSize.y) / 2};
    }
    mFirstButton = new Button(Rect2i(first.x, first.y, mFirstSize.x, mFirstSize.y), "",
                              vertical ? mStyle->getUpStyle() : mStyle->getLeftStyle(), "");
    mSecondButton = new Button(Rect2i(second.x, second.y, mSecondSize.x, mSecondSize.y), "",
                               vertical ? mStyle->getDownStyle() : mStyle->getRightStyle(), "");
    mFirstButton->getCallback().set(onArrow, this);
    mSecondButton->getCallback().set(onArrow, this);
    addComponent(mSecondButton);
    addComponent(mFirstButton);
}

void Lift::setRange(const int iValueMin, const int iValueMax, const int iStep, float iValueSize, const int iValue) {
    KIT_ASSERT(iValueMin <= iValueMax);
    KIT_ASSERT(iValue >= iValueMin && iValue <= iValueMax);
    KIT_ASSERT(iValueSize >= 0.0f);
    // Snapping and the arrows divide and move by it.
    KIT_ASSERT(iStep >= 1);
    mValueMin = iValueMin;
    mValueMax = iValueMax;
    mStep = iStep;
    mValue = iValue;
    sizeCaret(std::min(iValueSize, 1.0f));
}

// The margins hold left, top, right and bottom in x, y, w and h. mCaretLength includes them,
// mCaretSize is the picture alone. A proportional caret on a track of 168, at fraction 0.25 in a
// vertical lift 20 wide, with a picture 16 wide and margins of 2, is 42 long, its picture 16 by 42
// - 4 = 38.
void Lift::sizeCaret(const float iValueSize) {
    const Rect2i& margins = mStyle->getCaretMargins();
    const Point2i& picture = mStyle->getCaretSize();
    const Point2i full(picture.x + margins.x + margins.w, picture.y + margins.y + margins.h);
    const int track = mTrackEnd - mTrackStart;
    const int w = mRect.w;
    const int h = mRect.h;
    if (mStyle->isCaretProportional()) {
        mCaretLength = std::max(static_cast<int>(static_cast<float>(track) * iValueSize), isVertical() ? w : h / 2);
        mCaretSize =
            isVertical()
                ? Point2i(MulDiv(w, picture.x, full.x), mCaretLength - MulDiv(w, margins.y + margins.h, full.x))
                : Point2i(mCaretLength - MulDiv(h, margins.x + margins.w, full.y), MulDiv(h, picture.y, full.y));
        return;
    }
    mCaretLength = std::min(isVertical() ? full.y : full.x, track);
    mCaretSize = isVertical() ? Point2i(MulDiv(picture.x, w, full.x), MulDiv(picture.y, w, full.x))
                              : Point2i(MulDiv(picture.x, h, full.y), MulDiv(picture.y, h, full.y));
}

void Lift::setValue(const int iValue) {
    KIT_ASSERT(iValue >= mValueMin && iValue <= mValueMax);
    mValue = iValue;
    updateCaret();
}

// Maps the value onto the travel, which is the track less the caret: with track 116 to 284, caret
// 42 and value 5 of [0, 10], 126 * 5 / 10 + 116 = 179. A range of a single value has no span to
// divide by and sits at the start.
void Lift::updateCaret() {
    const int span = mValueMax - mValueMin;
    mCaretPosition = span == 0 ? mTrackStart
                               : MulDiv(mTrackEnd - mTrackStart - mCaretLength, mValue - mValueMin, span) + mTrackStart;
    const Rect2i& margins = mStyle->getCaretMargins();
    const Point2i& picture = mStyle->getCaretSize();
    if (isVertical()) {
        const int fullWidth = picture.x + margins.x + margins.w;
        mCaretOrigin = {mRect.x + MulDiv(mRect.w, margins.x, fullWidth),
                        mCaretPosition + MulDiv(mRect.w, margins.y, fullWidth)};
    } else {
        const int fullHeight = picture.y + margins.y + margins.h;
        mCaretOrigin = {mCaretPosition + MulDiv(mRect.h, margins.x, fullHeight),
                        mRect.y + MulDiv(mRect.h, margins.y, fullHeight)};
    }
    mLiftG->refresh();
}

bool Lift::isOnCaret(const Point2i& iPoint) const {
    const int across = isVertical() ? iPoint.x - mRect.x : iPoint.y - mRect.y;
    const int along = getAlong(iPoint);
    return across >= 0 && across < (isVertical() ? mRect.w : mRect.h) && along >= mCaretPosition &&
           along < mCaretPosition + mCaretLength;
}

// The inverse of updateCaret(), rounded by adding half the room: in its example, 190 gives (740 +
// 63) / 126 = 6. A point outside the track can give a value outside the range, which
// changeByUser() clamps.
int Lift::getValueAt(const int iAlong) const {
    const int room = mTrackEnd - mTrackStart - mCaretLength;
    if (room <= 0) {
        return mValueMin;
    }
    return static_cast<int>((std::int64_t(iAlong - mTrackStart) * (mValueMax - mValueMin) + room / 2) / room) +
           mValueMin;
}

// Steps count from mValueMin: with minimum 0 and step 5, 12 becomes 10 and 13 becomes 15. The
// clamp comes last because snapping up can pass the maximum. The callback fires even when the
// value stays the same.
void Lift::changeByUser(int iValue) {
    iValue = static_cast<int>((std::int64_t(iValue) + mStep / 2 - mValueMin) / mStep * mStep + mValueMin);
    setValue(std::clamp(iValue, mValueMin, mValueMax));
    mCallback.fire(this);
}

// A jump starts the caret at the point pressed; otherwise the caret moves one length towards it.
// With the caret at 179, 42 long, on the track 116 to 284, a press at 250 aims at 221, value 8 of
// [0, 10]. A target beyond 242 gives the maximum.
int Lift::getValueOfPress(const int iAlong) const {
    const int lastStart = mTrackEnd - mCaretLength;
    int target = iAlong;
    if (mStyle->getPageMode() != LIFT_PAGE_JUMP) {
        if (lastStart - mTrackStart <= 0) {
            return mValueMin;
        }
        target = iAlong < mCaretPosition ? mCaretPosition - mCaretLength : mCaretPosition + mCaretLength;
    }
    if (target < mTrackStart) {
        return mValueMin;
    }
    return target > lastStart ? mValueMax : getValueAt(target);
}

// A sender other than the second button counts as the first. Going through changeByUser() keeps an
// arrow from leaving the range.
void Lift::onArrow(Component* const iSender, void* const iLift) {
    Lift* const lift = static_cast<Lift*>(iLift);
    const int direction = iSender == lift->mSecondButton ? 1 : -1;
    lift->changeByUser(lift->mValue + direction * lift->mStep);
}

int Lift::onMouseEvent(const MouseEvent& iEvent) {
    // The children come first; a nonzero result stops the lift from also acting on the event.
    const int result = Container::onMouseEvent(iEvent);
    if (result != 0 || iEvent.getCursorIndex() != 0) {
        return result;
    }
    const Point2i at = getEventPosition(iEvent);
    switch (iEvent.getType()) {
    case MOUSEEVENT_MOVE:
        if (isMouseReceiver()) {
            changeByUser(getValueAt(getAlong(at) - mDragOffset));
        }
        updateCaret();
        break;
    case MOUSEEVENT_BUTTON_PRESSED:
        if (iEvent.getButton() != 0) {
            break;
        }
        if (isOnCaret(at)) {
            // Each move takes this offset off again, so the caret's start does not jump to the
            // cursor. Grabbed at 190 with the caret at 179, it is 11.
            mDragOffset = getAlong(at) - mCaretPosition;
            getApplicationGeneric()->getInterfaceManager()->setMouseReceiver(this);
            refresh();
        } else if (mStyle->getPageMode() != LIFT_PAGE_NONE) {
            changeByUser(getValueOfPress(getAlong(at)));
        }
        break;
    case MOUSEEVENT_BUTTON_RELEASED:
        if (iEvent.getButtonReleased() == 0) {
            getApplicationGeneric()->getInterfaceManager()->removeMouseReceiver(this);
        }
        break;
    default:
        break;
    }
    return 0;
}

int Lift::render() {
    const int err = Container::render();
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "Lift::render");
        return err;
    }
    return mLiftG->render();
}

void Lift::refresh() {
    Container::refresh();
    updateCaret();
}

void Lift::setClipGroup(ClipGroup2D* const iClipGroup) {
    Container::setClipGroup(iClipGroup);
    mLiftG->setClipGroup(iClipGroup);
}

void Lift::setPosition(const int iX, const int iY, const bool iRefresh) {
    // No refresh yet: the track still has its old place, and the caret would be computed from it.
    Container::setPosition(iX, iY, false);
    layout();
    if (iRefresh) {
        refresh();
    }
}
