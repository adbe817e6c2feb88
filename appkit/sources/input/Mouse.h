#pragma once
// The four pointer cursors of the kit (one per possible player): position, three buttons, the
// pending press of each button for double clicks, and whether the cursor is shown.

#include "utils/Point2i.h"
#include "utils/Time.h"

#include <cstdint>

inline constexpr int kMouseCursorCount = 4;
inline constexpr int kMouseButtonCount = 3;
// A second press at most this long after the first, without a move between, is a double click.
inline constexpr std::int32_t kDoubleClickMilliseconds = 500;

struct MouseCursor {
    Point2i mPosition;
    // The time of each button's pending first press; 0 for none.
    Time mLastPress[kMouseButtonCount];
    std::uint8_t mButtons[kMouseButtonCount] = {};
    std::uint8_t mShown = 1;
};

class Mouse {
public:
    // The cursor index must be 0 to 3, the button 0 to 2.
    const MouseCursor& getCursor(int iCursor) const;
    std::uint8_t getButtonState(int iButton, int iCursor) const;
    // A press following the button's pending press by at most 500 ms is a double click; either
    // way it clears the pending press. A release reports none.
    void setButtonState(int iButton, bool iDown, bool& oDoubleClick, int iCursor);
    // A new position cancels the pending presses.
    void setPosition(const Point2i& iPosition, int iCursor);
    // iCursor -1 for all four.
    void setCursorVisible(bool iShown, int iCursor);
    void setHidden(bool iHidden);
    bool isHidden() const { return mHidden != 0; }

private:
    MouseCursor& cursor(int iCursor);

    MouseCursor mCursors[kMouseCursorCount];
    std::uint8_t mHidden = 0;
};
