/*
 * Adds a frame, dragging and modality to a window. A press in the title bar captures the mouse and
 * creates an action; while that action exists, mouse moves go to it and it repositions the window.
 * The release only gives up the capture: the action itself goes in mouseReceiverLost, so a capture
 * lost in another way ends the drag too.
 */
#include "WindowExt.h"

#include "InterfaceManager.h"
#include "input/MouseEvent.h"
#include "main/ApplicationGeneric.h"

namespace {

bool IsLeftButtonOfCursor0(const MouseEvent& iEvent, const MouseEventType iType) {
    return iEvent.getType() == iType && iEvent.getButton() == 0 && iEvent.getCursorIndex() == 0;
}

} // namespace

ActionWindowMove::ActionWindowMove(WindowExt& iWindow, const Point2i& iCursor)
    : ActionWindow(iWindow), mGrabOffset(iCursor - iWindow.getPosition()) {}

void ActionWindowMove::apply(const Point2i& iCursor) {
    // A press at (120, 45) on a window at (100, 40) stores the offset (20, 5); a cursor at (220,
    // 95) then puts the window at (200, 90).
    const Point2i position = iCursor - mGrabOffset;
    mWindow.setPosition(position.x, position.y, true);
}

WindowExt::WindowExt(const Rect2i& iClientRect, const bool iMovable, const int iStyle, const bool iModal,
                     const bool iRandomEffect)
    : Window(iClientRect, iStyle, iRandomEffect), mMovable(iMovable), mModal(iModal) {
    // The margins are read from the base, so the size can only be set once it is built. Their w
    // and h are the right and bottom widths: margins 4, 24, 4, 4 around a 200 by 100 client area
    // make 208 by 128.
    setSize(mMargins.x + iClientRect.w + mMargins.w, mMargins.y + iClientRect.h + mMargins.h, true);
}

int WindowExt::onMouseEvent(const MouseEvent& iEvent) {
    // Container's handler, not Window's: that one returns 1 over the window, and the drag code
    // below would not be reached.
    const int result = Container::onMouseEvent(iEvent);
    if (result != 0) {
        return result;
    }
    const Point2i cursor = getEventPosition(iEvent);
    InterfaceManager* const manager = getApplicationGeneric()->getInterfaceManager();
    if (mAction == nullptr) {
        if (mMovable && IsLeftButtonOfCursor0(iEvent, MOUSEEVENT_BUTTON_PRESSED) && isInTitleBar(cursor)) {
            // The capture first: handing over a capture this window already held would end the new drag.
            manager->setMouseReceiver(this);
            mAction = std::make_unique<ActionWindowMove>(*this, cursor);
        }
    } else if (iEvent.getType() == MOUSEEVENT_MOVE && iEvent.getCursorIndex() == 0) {
        mAction->apply(cursor);
    } else if (IsLeftButtonOfCursor0(iEvent, MOUSEEVENT_BUTTON_RELEASED)) {
        manager->removeMouseReceiver(this);
    }
    return mModal || contains(cursor) ? 1 : 0;
}

int WindowExt::onKeyEvent(const KeyEvent& iEvent) {
    const int result = Container::onKeyEvent(iEvent);
    return result != 0 ? result : (mModal ? 1 : 0);
}

void WindowExt::mouseReceiverLost() {
    // With the action gone, onMouseEvent waits for a new press.
    mAction.reset();
}

bool WindowExt::isHit(const MouseEvent& iEvent) const {
    return isVisible() && (mModal || contains(getEventPosition(iEvent)));
}

bool WindowExt::isInTitleBar(const Point2i& iPoint) const {
    return getClientX() <= iPoint.x && iPoint.x < getX() + getWidth() - mMargins.w && getY() <= iPoint.y &&
           iPoint.y < getClientY();
}
