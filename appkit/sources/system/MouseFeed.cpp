#include "MouseFeed.h"

namespace {

// Appends the changes of buttons 0 and 1 towards the device's state that go in the given direction.
void AddButtonChanges(const MouseFeedCursor& iCursor, const ts::ctrl::MouseState& iDevice, const bool iPresses,
                      MouseFeedEvent (&oEvents)[kMouseFeedMaxEvents], int& ioCount) {
    for (int button = 0; button < 2; ++button) {
        const bool down = (iDevice.buttons & (1u << button)) != 0;
        if (down == iPresses && down != iCursor.pressed[button]) {
            oEvents[ioCount++] = {down ? MouseFeedEvent::PRESS : MouseFeedEvent::RELEASE, button, {}, {}};
        }
    }
}

} // namespace

int DecideMouseEvents(const MouseFeedCursor& iCursor, const ts::ctrl::MouseState& iDevice, const bool iOverWindow,
                      MouseFeedEvent (&oEvents)[kMouseFeedMaxEvents]) {
    if (!iOverWindow) {
        return 0;
    }
    int count = 0;
    AddButtonChanges(iCursor, iDevice, false, oEvents, count);
    const Point2i position(iDevice.x, iDevice.y);
    if (!(position == iCursor.position)) {
        oEvents[count++] = {MouseFeedEvent::MOVE, 0, position, position - iCursor.position};
    }
    AddButtonChanges(iCursor, iDevice, true, oEvents, count);
    return count;
}
