/*
 * Moves a cursor button towards its target in single-pixel steps, each driven by a call to step.
 */
#include "QD_Cursor.h"

namespace {

int StepToward(const int iFrom, const int iTo) {
    return iFrom < iTo ? iFrom + 1 : iFrom > iTo ? iFrom - 1 : iFrom;
}

} // namespace

QD_Cursor::QD_Cursor(const Rect2i& iRect, const StringBase<char>& iCaption, const int iStyle,
                     const StringBase<char>& iInfoTipText, const int iPolice)
    : Button(iRect, iCaption, iStyle, iInfoTipText, iPolice) {}

void QD_Cursor::setTarget(const Point2i& iTarget) {
    mTarget = iTarget;
    mArrived = false;
}

void QD_Cursor::step() {
    if (mArrived) {
        return;
    }
    if (getX() == mTarget.x && getY() == mTarget.y) {
        mArrived = true;
        return;
    }
    // Both axes move at once: from (10, 5) to (12, 6) it passes (11, 6), reaches (12, 6), and a
    // third call marks the arrival.
    setPosition(StepToward(getX(), mTarget.x), StepToward(getY(), mTarget.y), true);
}
