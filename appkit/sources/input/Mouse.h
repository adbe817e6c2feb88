#pragma once
// The four pointer cursors of the kit (one per possible player): position, three buttons, the
// pending press of each button for double clicks, and the pictures that draw the cursor.

#include "MouseCursorImage.h"
#include "utils/Point2i.h"
#include "utils/Time.h"

#include <cstdint>
#include <memory>
#include <vector>

class Image2D;

inline constexpr int kMouseCursorCount = 4;
inline constexpr int kMouseButtonCount = 3;
// A second press at most this long after the first, without a move between, is a double click.
inline constexpr std::int32_t kDoubleClickMilliseconds = 500;

using MouseCursorImages = std::vector<MouseCursorImage>;

struct MouseCursor {
    MouseCursor();
    ~MouseCursor();
    MouseCursor(const MouseCursor&) = delete;
    MouseCursor& operator=(const MouseCursor&) = delete;

    Point2i mPosition;
    // The time of each button's pending first press; 0 for none.
    Time mLastPress[kMouseButtonCount];
    // The pictures drawn: the default list (one picture without texture) or the caller's.
    const MouseCursorImages* mCurrentImages;
    MouseCursorImages mDefaultImages;
    // One 2D image per picture, made when first needed; never fewer.
    std::vector<std::unique_ptr<Image2D>> mImages;
    std::uint8_t mButtons[kMouseButtonCount] = {};
    // A cursor is drawn only when enabled and shown.
    std::uint8_t mEnabled = 1;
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
    // Draws the texture (not owned) through the default picture.
    void setCursorTexture(Texture* iTexture, int iCursor);
    // The list stays the caller's and must outlive its use; null goes back to the default
    // picture, without texture.
    void setCursorImages(const MouseCursorImages* iImages, int iCursor);
    // While hidden the cursors' images are neither rebuilt, placed nor drawn.
    void setHidden(bool iHidden);
    bool isHidden() const { return mHidden != 0; }
    // Locked as when hidden: the images stay where they are and nothing is drawn.
    void setLocked(bool iLocked);
    bool isLocked() const { return mLocked != 0; }
    void setCursorEnabled(bool iEnabled, int iCursor);
    // Rebuilds the images of the four cursors through the application's 2D engine.
    int refreshAll();
    // The first images of each shown cursor, one per picture of its current list.
    int render();

private:
    MouseCursor& cursor(int iCursor);
    void rebuildImages(MouseCursor& ioCursor);
    void placeImages(MouseCursor& ioCursor);
    bool isFrozen() const { return mHidden != 0 || mLocked != 0; }

    MouseCursor mCursors[kMouseCursorCount];
    std::uint8_t mHidden = 0;
    std::uint8_t mLocked = 0;
};
