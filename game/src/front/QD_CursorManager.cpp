/*
 * Keeps one cursor slot per player and moves the cursors whenever the mouse moves: the selected
 * one jumps to the pointer, the others take a step towards their targets. A cursor is created
 * unattached, then handed to the current container, which owns it from then on. Deleting one first
 * records its place, so that a cursor recreated later under the same index can continue from
 * there. The slots must be emptied with forget_cursors if the container deletes its components
 * itself, or they would dangle.
 */
#include "QD_CursorManager.h"

#include "QD_Cursor.h"

#include "gui/Container.h"
#include "input/Mouse.h"
#include "main/ApplicationGeneric.h"

namespace {

constexpr int kCursorSize = 80;
// CGS_QD_CURSOR_P1; the players' styles follow it.
constexpr int kFirstCursorStyle = 57;
constexpr int kCursorFont = 0;
// The local cursor's picture sits off the pointer's hot spot.
constexpr Point2i kMouseOffset(2, 2);

} // namespace

QD_CursorManager& QD_CursorManager::getInstance() {
    // Never destroyed: the cursors belong to their container by then.
    static QD_CursorManager* const instance = new QD_CursorManager;
    return *instance;
}

// The range check here lets the other methods pass an index straight on and test only for null.
QD_Cursor* QD_CursorManager::getCursor(const int iIndex) const {
    return iIndex >= 0 && iIndex < CURSOR_COUNT ? mCursors[iIndex] : nullptr;
}

void QD_CursorManager::create_cursor(const int iIndex) {
    if (iIndex < 0 || iIndex >= CURSOR_COUNT || mCursors[iIndex] != nullptr) {
        return;
    }
    // New cursors start side by side along the top edge: index 2 stands at x = 160 and takes style
    // 59.
    QD_Cursor* const cursor = new QD_Cursor(Rect2i(iIndex * kCursorSize, 0, kCursorSize, kCursorSize), "",
                                            kFirstCursorStyle + iIndex, "", kCursorFont);
    // So that it takes no clicks.
    cursor->setEnabled(false);
    mCursors[iIndex] = cursor;
}

void QD_CursorManager::recreate_cursor(const int iIndex) {
    // Noted before the creation, because afterwards a new cursor looks the same as one that was
    // there already, and an existing one must not be moved.
    const bool absent = getCursor(iIndex) == nullptr;
    create_cursor(iIndex);
    QD_Cursor* const cursor = getCursor(iIndex);
    // A non-null cursor proves the index in range, so mPlaces is read only after that test.
    if (!absent || cursor == nullptr || !mPlaces[iIndex]) {
        return;
    }
    const Place& place = *mPlaces[iIndex];
    cursor->setPosition(place.position.x, place.position.y, true);
    // A new cursor counts as arrived, so the target is restored only for a glide that was cut
    // short; setting it would start one.
    if (!place.arrived) {
        cursor->setTarget(place.target);
    }
}

void QD_CursorManager::attach_cursor(const int iIndex) {
    QD_Cursor* const cursor = getCursor(iIndex);
    // A cursor already attached stays where it is: a second parent would delete it twice.
    if (mContainer != nullptr && cursor != nullptr && cursor->getParent() == nullptr) {
        mContainer->addComponent(cursor);
    }
}

void QD_CursorManager::show_cursors() {
    for (int i = 0; i < CURSOR_COUNT; ++i) {
        attach_cursor(i);
    }
}

void QD_CursorManager::delete_cursor(const int iIndex) {
    QD_Cursor* const cursor = getCursor(iIndex);
    if (cursor == nullptr) {
        return;
    }
    // Read before the deletion below, while the cursor is still valid; it replaces any place kept
    // earlier for this index.
    mPlaces[iIndex] = Place{cursor->getPosition(), cursor->get_target(), cursor->has_arrived()};
    // Through the container that holds it, which may no longer be the current one.
    if (Component* const parent = cursor->getParent()) {
        // The cast relies on cursors being attached to containers only, as attach_cursor does.
        static_cast<Container*>(parent)->deleteComponent(cursor);
    } else {
        delete cursor;
    }
    mCursors[iIndex] = nullptr;
}

void QD_CursorManager::remove_cursors() {
    for (int i = 0; i < CURSOR_COUNT; ++i) {
        delete_cursor(i);
    }
}

// Records no places, unlike delete_cursor: the objects may already be gone, so they must not be
// read.
void QD_CursorManager::forget_cursors() {
    for (QD_Cursor*& cursor : mCursors) {
        cursor = nullptr;
    }
}

void QD_CursorManager::forget_places() {
    for (std::optional<Place>& place : mPlaces) {
        place.reset();
    }
}

void QD_CursorManager::select(const std::uint8_t iIndex) {
    // Not range-checked: with an index of 4 or more, no cursor counts as local and they all glide.
    mSelected = iIndex;
    const Point2i mouse = getApplicationGeneric()->getMouse().getCursor(0).mPosition;
    // This is the full mouse step, so the other players' cursors also advance by one.
    on_mouse_move(mouse.x, mouse.y);
}

// The glide's pace follows the calls to this method, not a clock: a cursor 30 pixels away needs 30
// calls to get there.
void QD_CursorManager::on_mouse_move(const int iX, const int iY) {
    const Point2i local = Point2i(iX, iY) + kMouseOffset;
    for (int i = 0; i < CURSOR_COUNT; ++i) {
        QD_Cursor* const cursor = mCursors[i];
        if (cursor == nullptr) {
            continue;
        }
        if (i != mSelected) {
            // Skips the update when the cursor is already in place.
            cursor->step();
        } else if (cursor->getPosition() != local) {
            cursor->setPosition(local.x, local.y, true);
        }
    }
}

// False when the selected player has no cursor; the outputs are then left untouched.
bool QD_CursorManager::get_selected_position(std::uint16_t& oX, std::uint16_t& oY) const {
    const QD_Cursor* const cursor = get_selected_cursor();
    if (cursor == nullptr) {
        return false;
    }
    oX = static_cast<std::uint16_t>(cursor->getX());
    oY = static_cast<std::uint16_t>(cursor->getY());
    return true;
}

// Ignored when that player has no cursor, so a reported position may come before the cursor exists
// or after it is deleted.
void QD_CursorManager::set_target(const std::uint8_t iIndex, const std::uint16_t iX, const std::uint16_t iY) {
    if (QD_Cursor* const cursor = getCursor(iIndex)) {
        cursor->setTarget({iX, iY});
    }
}
