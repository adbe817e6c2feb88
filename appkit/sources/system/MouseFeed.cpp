#include "MouseFeed.h"

int DecideMouseEvents(const MouseFeedCursor& iCursor, const ts::ctrl::MouseState& iDevice, const bool iOverWindow,
                      MouseFeedEvent (&oEvents)[kMouseFeedMaxEvents]) {
    if (!iOverWindow) {
        return 0;
    }
    int count = 0;
    for (int button = 0; button < 2; ++button) {
        const bool down = (iDevice.buttons & (1u << button)) != 0;
        if (down != iCursor.pressed[button]) {
            oEvents[count++] = {down ? MouseFeedEvent::PRESS : MouseFeedEvent::RELEASE, button, {}, {}};
        }
    }
    const Point2i position(iDevice.x, iDevice.y);
    if (!(position == iCursor.position)) {
        oEvents[count++] = {MouseFeedEvent::MOVE, 0, position, position - iCursor.position};
    }
    return count;
}
