/*
 * Keeps the first target seen after a restart as the baseline. The first one that differs sets a
 * flag that stays set, so even a return to the baseline counts as sent.
 */
#include "CursorSighting.h"

void CursorSighting::restart() {
    *this = CursorSighting();
}

void CursorSighting::see(const Point2i& iTarget, const bool iArrived) {
    if (!mBroughtTarget) {
        mBroughtTarget = iTarget;
    } else if (iTarget != *mBroughtTarget) {
        mSentInMatch = true;
    }
    mTarget = iTarget;
    mArrived = iArrived;
}

void CursorSighting::seeNone() {
    mTarget.reset();
    mArrived = false;
}

bool CursorSighting::isAt(const Point2i& iPoint) const {
    return isSentTo(iPoint) && mArrived;
}

bool CursorSighting::isSentTo(const Point2i& iPoint) const {
    return mSentInMatch && mTarget == iPoint;
}
