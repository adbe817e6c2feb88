/*
 * Lets the user toggle a flag with the mouse and keeps the picture in step with it. The style
 * creates the graphics object, which reads the box's state back on refresh, so a state change has
 * to be stored before refresh is called. A press captures the mouse, and the release then decides
 * whether the box toggles.
 */
#include "CheckBox.h"

#include "CheckBoxG.h"
#include "CheckBoxGS.h"
#include "ComponentGSManager.h"
#include "InterfaceManager.h"
#include "input/MouseEvent.h"
#include "main/ApplicationGeneric.h"
#include "sound/SoundManager.h"
#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

namespace {

// The cast is unchecked apart from the assertion, so the id must belong to a check-box style.
const CheckBoxGS* CheckBoxStyle(const int iStyle) {
    const ComponentGSManager* const styles = getApplicationGeneric()->getComponentGSManager();
    KIT_ASSERT(styles->getComponentGS(iStyle)->isCheckBoxGS());
    return static_cast<const CheckBoxGS*>(styles->getComponentGS(iStyle));
}

} // namespace

CheckBox::CheckBox(const int iX, const int iY, const int iWidth, const int iHeight, const int iStyle)
    : CheckBox(Rect2i(iX, iY, iWidth, iHeight), iStyle) {}

CheckBox::CheckBox(const Rect2i& iRect, const int iStyle)
    : Component(iRect), mStyle(CheckBoxStyle(iStyle)), mCheckBoxG(mStyle->createG(this)) {
    // Done in the body because the graphics read mChecked and mEnabled, which are initialised
    // after mCheckBoxG.
    ReportRefreshFailure(mCheckBoxG->refresh());
}

CheckBox::~CheckBox() {
    KIT_ASSERT(mCheckBoxG);
    delete mCheckBoxG;
}

void CheckBox::setChecked(const bool iChecked) {
    mChecked = iChecked;
    refresh();
}

void CheckBox::setEnabled(const bool iEnabled) {
    mEnabled = iEnabled;
    refresh();
}

int CheckBox::render() {
    int err = Component::render();
    if (err == ERROR_OK) {
        err = mCheckBoxG->render();
    }
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "CheckBox::render");
    }
    return err;
}

void CheckBox::refresh() {
    Component::refresh();
    mCheckBoxG->refresh();
}

void CheckBox::setClipGroup(ClipGroup2D* const iClipGroup) {
    Component::setClipGroup(iClipGroup);
    mCheckBoxG->setClipGroup(iClipGroup);
}

int CheckBox::onMouseEvent(const MouseEvent& iEvent) {
    const int result = Component::onMouseEvent(iEvent);
    if (result != 0) {
        return result;
    }
    InterfaceManager* const manager = getApplicationGeneric()->getInterfaceManager();
    const bool inside = contains(getEventPosition(iEvent));
    if (iEvent.isPrimary(MOUSEEVENT_BUTTON_PRESSED)) {
        if (!mEnabled || (isMouseReceiver() && !inside)) {
            return 0;
        }
        // The capture comes before the refresh, since the pressed picture is chosen by asking
        // whether the box is the mouse receiver.
        manager->setMouseReceiver(this);
        refresh();
        return 1;
    }
    if (iEvent.isPrimary(MOUSEEVENT_BUTTON_RELEASED)) {
        // Only a release that ends this box's own press toggles it.
        if (mEnabled && inside && isMouseReceiver()) {
            getApplicationGeneric()->getSoundManager()->playSound(mStyle->getSound(), -1, false);
            // Flipped before the callback fires, so the callback reads the new value.
            mChecked = !mChecked;
            mCallback.fire(this);
        }
        // Also reached when the box is disabled or the release is outside, so the capture does not
        // outlast the button press.
        manager->removeMouseReceiver(this);
    }
    return 0;
}
