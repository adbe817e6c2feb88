#include "input/Mouse.h"

#include "utils/Assert.h"

const MouseCursor& Mouse::getCursor(const int iCursor) const {
    KIT_ASSERT(iCursor >= 0 && iCursor < kMouseCursorCount);
    return mCursors[iCursor];
}

MouseCursor& Mouse::cursor(const int iCursor) {
    return const_cast<MouseCursor&>(getCursor(iCursor));
}

std::uint8_t Mouse::getButtonState(const int iButton, const int iCursor) const {
    KIT_ASSERT(iButton >= 0 && iButton < kMouseButtonCount);
    return getCursor(iCursor).mButtons[iButton];
}

void Mouse::setButtonState(const int iButton, const bool iDown, bool& oDoubleClick, const int iCursor) {
    KIT_ASSERT(iButton >= 0 && iButton < kMouseButtonCount);
    MouseCursor& record = cursor(iCursor);
    record.mButtons[iButton] = iDown ? 1 : 0;
    oDoubleClick = false;
    if (!iDown) {
        return;
    }
    const Time now = Time::now();
    Time& lastPress = record.mLastPress[iButton];
    if (lastPress == Time(0)) {
        lastPress = now;
        return;
    }
    oDoubleClick = (now - lastPress).getMilliseconds() <= kDoubleClickMilliseconds;
    lastPress = Time(0);
}

void Mouse::setPosition(const Point2i& iPosition, const int iCursor) {
    MouseCursor& record = cursor(iCursor);
    if (!(iPosition == record.mPosition)) {
        for (Time& lastPress : record.mLastPress) {
            lastPress = Time(0);
        }
    }
    record.mPosition = iPosition;
}

void Mouse::setCursorVisible(const bool iShown, const int iCursor) {
    if (iCursor == -1) {
        for (MouseCursor& record : mCursors) {
            record.mShown = iShown ? 1 : 0;
        }
        return;
    }
    cursor(iCursor).mShown = iShown ? 1 : 0;
}

void Mouse::setHidden(const bool iHidden) {
    mHidden = iHidden ? 1 : 0;
}
