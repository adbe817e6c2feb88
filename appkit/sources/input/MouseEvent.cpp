/*
 * Builds mouse events and gives access to their data. The private constructor sets the mouse, type
 * and cursor, and the others add what their type carries. An event points to the application's
 * mouse, so getCursor shows the cursor's present state, not that at the event's creation.
 */
#include "MouseEvent.h"

#include "Mouse.h"
#include "main/ApplicationGeneric.h"
#include "utils/Assert.h"

MouseEvent::MouseEvent(const MouseEventType iType, const int iCursor)
    : mMouse(&getApplicationGeneric()->getMouse()), mType(iType), mCursor(static_cast<std::uint8_t>(iCursor)) {}

// The button stays 0, so isPrimary accepts a move of cursor 0.
MouseEvent::MouseEvent(const Point2i& iMove, const int iCursor) : MouseEvent(MOUSEEVENT_MOVE, iCursor) {
    mMove = iMove;
}

MouseEvent::MouseEvent(const int iButton, const bool iDoubleClick, const int iCursor)
    : MouseEvent(MOUSEEVENT_BUTTON_PRESSED, iCursor) {
    mButton = iButton;
    mDoubleClick = iDoubleClick ? 1 : 0;
}

MouseEvent::MouseEvent(const int iButton, const int iCursor) : MouseEvent(MOUSEEVENT_BUTTON_RELEASED, iCursor) {
    mButton = iButton;
}

// A named function, because a constructor taking two ints already means a release.
MouseEvent MouseEvent::wheel(const int iDelta, const int iCursor) {
    MouseEvent event(MOUSEEVENT_WHEEL, iCursor);
    event.mWheelDelta = iDelta;
    return event;
}

const MouseCursor& MouseEvent::getCursor() const {
    return mMouse->getCursor(mCursor);
}

const Point2i& MouseEvent::getMove() const {
    KIT_ASSERT(mType == MOUSEEVENT_MOVE);
    return mMove;
}

int MouseEvent::getButtonPressed() const {
    KIT_ASSERT(mType == MOUSEEVENT_BUTTON_PRESSED);
    return mButton;
}

int MouseEvent::getButtonReleased() const {
    KIT_ASSERT(mType == MOUSEEVENT_BUTTON_RELEASED);
    return mButton;
}

int MouseEvent::getWheelDelta() const {
    KIT_ASSERT(mType == MOUSEEVENT_WHEEL);
    return mWheelDelta;
}
