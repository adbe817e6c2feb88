/*
 * Keeps the state of the pointer cursors and draws their pictures with 2D images. Changes of
 * picture go through rebuildImages, which makes missing images, hands them their textures and then
 * calls placeImages; a move only needs placeImages, and render draws the result. The hidden and
 * locked flags stop these three steps but not the recording of positions, buttons and pictures.
 * Clearing a flag therefore ends in refreshAll, which brings the images up to date once neither
 * flag is set.
 */
#include "Mouse.h"

#include "engine2d/Engine2D.h"
#include "engine2d/Image2D.h"
#include "main/ApplicationGeneric.h"
#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

#include <algorithm>

// The current list points into the record itself, so a copied record would point at another's
// default list. The single default picture must exist, because the setters write to element 0
// unchecked.
MouseCursor::MouseCursor() : mCurrentImages(&mDefaultImages), mDefaultImages(1) {}

// The images go before the pictures whose textures they draw.
MouseCursor::~MouseCursor() = default;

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
    // Time 0 marks "no pending press". With presses at 1000, 1400 and 1700 ms, the second is a
    // double click (400 <= 500) and clears the mark, so the third counts as a first press again.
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
    // Setting the same position again keeps the pending presses, so a repeated report without
    // movement does not spoil a double click.
    if (!(iPosition == record.mPosition)) {
        for (Time& lastPress : record.mLastPress) {
            lastPress = Time(0);
        }
    }
    record.mPosition = iPosition;
    placeImages(record);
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

void Mouse::setCursorTexture(Texture* const iTexture, const int iCursor) {
    MouseCursor& record = cursor(iCursor);
    // Passed as not owned, so the picture will not release the caller's texture.
    record.mDefaultImages[0].setTexture(iTexture, false);
    record.mCurrentImages = &record.mDefaultImages;
    rebuildImages(record);
}

void Mouse::setCursorImages(const MouseCursorImages* const iImages, const int iCursor) {
    MouseCursor& record = cursor(iCursor);
    if (iImages == nullptr) {
        record.mDefaultImages[0].setTexture(nullptr, false);
        record.mCurrentImages = &record.mDefaultImages;
    } else {
        record.mCurrentImages = iImages;
    }
    rebuildImages(record);
}

void Mouse::setHidden(const bool iHidden) {
    // The flag has to change before the refresh: rebuildImages tests it, so showing again rebuilds
    // while hiding leaves the images as they are.
    mHidden = iHidden ? 1 : 0;
    refreshAll();
}

void Mouse::setLocked(const bool iLocked) {
    mLocked = iLocked ? 1 : 0;
    refreshAll();
}

void Mouse::setCursorEnabled(const bool iEnabled, const int iCursor) {
    cursor(iCursor).mEnabled = iEnabled ? 1 : 0;
}

int Mouse::refreshAll() {
    for (MouseCursor& record : mCursors) {
        rebuildImages(record);
    }
    return ERROR_OK;
}

void Mouse::rebuildImages(MouseCursor& ioCursor) {
    if (isFrozen()) {
        return;
    }
    const MouseCursorImages& pictures = *ioCursor.mCurrentImages;
    // The image list only grows. Going from three pictures to one keeps three images, of which
    // placeImages and render use the first.
    while (ioCursor.mImages.size() < pictures.size()) {
        ioCursor.mImages.emplace_back(getApplicationGeneric()->getEngine2D()->createImage2D(
            0.0f, 0.0f, nullptr, 0, 0.0f, 0.0f, gColorWhite, nullptr));
    }
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        ioCursor.mImages[i]->setTexture(pictures[i].getTexture());
    }
    placeImages(ioCursor);
}

void Mouse::placeImages(MouseCursor& ioCursor) {
    if (isFrozen()) {
        return;
    }
    const MouseCursorImages& pictures = *ioCursor.mCurrentImages;
    // Images are made at the next rebuild for pictures added since.
    const std::size_t count = std::min(pictures.size(), ioCursor.mImages.size());
    for (std::size_t i = 0; i < count; ++i) {
        // Puts the hot spot on the cursor's position: at (100, 50) with hot spot (4, 3) the
        // image's corner goes to (96, 47).
        const Point2i at = ioCursor.mPosition - pictures[i].getHotSpot();
        ioCursor.mImages[i]->setPosition(at.x, at.y);
    }
}

int Mouse::render() {
    if (isFrozen()) {
        return ERROR_OK;
    }
    for (MouseCursor& record : mCursors) {
        if (record.mEnabled == 0 || record.mShown == 0) {
            continue;
        }
        const std::size_t count = std::min(record.mCurrentImages->size(), record.mImages.size());
        for (std::size_t i = 0; i < count; ++i) {
            // The first failure ends the whole pass, so later images and cursors are not drawn in
            // this call.
            const int err = record.mImages[i]->render();
            if (err != ERROR_OK) {
                KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "Mouse::render");
                return err;
            }
        }
    }
    return ERROR_OK;
}
