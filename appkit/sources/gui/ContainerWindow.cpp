/*
 * Runs its own mouse handling, then offers the event to hit children from last to first until one
 * returns non-zero.
 */
#include "ContainerWindow.h"

int ContainerWindow::onMouseEvent(const MouseEvent& iEvent) {
    onMouseEventSelf(iEvent);
    for (auto child = mComponents.rbegin(); child != mComponents.rend(); ++child) {
        if ((*child)->isHit(iEvent)) {
            const int result = (*child)->onMouseEvent(iEvent);
            if (result != 0) {
                return result;
            }
        }
    }
    return 0;
}
