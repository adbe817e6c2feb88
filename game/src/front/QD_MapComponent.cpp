/*
 * Watches mouse moves over the whole screen and selects the picture that belongs to the hover
 * button under the pointer. The buttons belong to the owner container; this component keeps
 * pointers to them, each with an armed flag at the same index.
 */
#include "QD_MapComponent.h"

#include "SelectionGroup.h"

#include "gui/Button.h"
#include "input/MouseEvent.h"

namespace {

constexpr Rect2i kScreen(0, 0, 640, 480);

// The edges do not count: a button at x = 10 with width 20 reacts from 11 to 29.
bool StrictlyInside(const Rect2i& iRect, const Point2i& iPoint) {
    return iRect.x < iPoint.x && iPoint.x < iRect.x + iRect.w && iRect.y < iPoint.y && iPoint.y < iRect.y + iRect.h;
}

} // namespace

QD_MapComponent::QD_MapComponent(Container* const iOwner)
    : Component(kScreen), mOwner(iOwner), mGroup(std::make_unique<SelectionGroup>(iOwner)) {}

QD_MapComponent::~QD_MapComponent() = default;

void QD_MapComponent::add_button(Button* const iButton) {
    mButtons.push_back(iButton);
    mArmed.push_back(true);
    mOwner->addComponent(iButton);
}

// The buttons go first, while the owner is still known. Afterwards the group is gone, so get_group
// must not be called.
void QD_MapComponent::release() {
    for (Button* const button : mButtons) {
        mOwner->deleteComponent(button);
    }
    mOwner = nullptr;
    mGroup->clear();
    mGroup.reset();
    mButtons.clear();
    mArmed.clear();
}

int QD_MapComponent::onMouseEvent(const MouseEvent& iEvent) {
    Component::onMouseEvent(iEvent);
    if (iEvent.getType() == MOUSEEVENT_MOVE) {
        const Point2i point = getEventPosition(iEvent);
        for (std::size_t i = 0; i < mButtons.size(); ++i) {
            if (!mArmed[i]) {
                // This move only rearms the button, without testing the position.
                mArmed[i] = true;
            } else if (StrictlyInside(mButtons[i]->getRect(), point)) {
                mArmed[i] = false;
                // Pictures are numbered from 1, so button 0 selects picture 1. Returning here
                // leaves the flags of later buttons as they were.
                mGroup->select(static_cast<int>(i) + 1);
                return 1;
            }
        }
    }
    return isHit(iEvent) ? 1 : 0;
}
