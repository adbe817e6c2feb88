#pragma once
// A mouse move, button press, button release or wheel turn of one of the four cursors, as the
// GUI's components receive it. No wheel event is produced by the input feed.

#include "utils/Point2i.h"

#include <cstdint>

class Mouse;
struct MouseCursor;

enum MouseEventType : int {
    MOUSEEVENT_MOVE = 0,
    MOUSEEVENT_BUTTON_PRESSED = 1,
    MOUSEEVENT_BUTTON_RELEASED = 2,
    MOUSEEVENT_WHEEL = 3,
};

class MouseEvent {
public:
    // A move by the movement (new position minus old).
    MouseEvent(const Point2i& iMove, int iCursor);
    MouseEvent(int iButton, bool iDoubleClick, int iCursor);
    // A release.
    MouseEvent(int iButton, int iCursor);
    // A wheel turn by the delta, 120 a notch, positive away from the user.
    static MouseEvent wheel(int iDelta, int iCursor);

    MouseEventType getType() const { return mType; }
    int getCursorIndex() const { return mCursor; }
    // The cursor's record in the application's mouse.
    const MouseCursor& getCursor() const;
    // Only for a move.
    const Point2i& getMove() const;
    const Point2i& getDelta() const { return getMove(); }
    // Only for a press.
    int getButtonPressed() const;
    // Only for a release.
    int getButtonReleased() const;
    // For a press or a release.
    int getButton() const { return mButton; }
    bool isDoubleClick() const { return mDoubleClick != 0; }
    // Only for a wheel turn.
    int getWheelDelta() const;
    // An event of that type from button 0 of cursor 0, the only one the widgets answer.
    bool isPrimary(const MouseEventType iType) const { return mType == iType && mCursor == 0 && mButton == 0; }

private:
    MouseEvent(MouseEventType iType, int iCursor);

    const Mouse* mMouse;
    MouseEventType mType;
    std::uint8_t mCursor;
    Point2i mMove;
    int mButton = 0;
    std::uint8_t mDoubleClick = 0;
    int mWheelDelta = 0;
};
