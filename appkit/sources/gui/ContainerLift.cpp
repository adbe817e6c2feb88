/*
 * Stacks items in an inner container and shifts them by mScroll, with a lift beside them that
 * holds the scroll range. Adding or clearing items and changing the step run layoutItems() and
 * then updateScrollRange(), which bounds mScroll and informs the lift. The lift's callback, the
 * wheel and setScroll() all reposition the items and then refresh, so the highlight follows the
 * selected item. Items and highlight share one clip rectangle, recomputed at each render.
 */
#include "ContainerLift.h"

#include "ComponentGSManager.h"
#include "ContainerLiftGS.h"
#include "KeyEvent.h"
#include "Lift.h"
#include "Skin.h"
#include "SkinManager.h"
#include "engine2d/ClipGroup2D.h"
#include "engine2d/Engine2D.h"
#include "engine2d/Image2D.h"
#include "input/KeyCode.h"
#include "input/MouseEvent.h"
#include "main/ApplicationGeneric.h"
#include "sound/SoundManager.h"
#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

#include <algorithm>

namespace {

// The skin's texture slot of the selection picture.
constexpr int kSelectionSlot = 1;
// A wheel turn of one notch scrolls one step.
constexpr int kWheelNotch = 120;

const ContainerLiftGS* ListStyle(int iStyle) {
    if (iStyle == CGS_CONTAINER_INVISIBLE) {
        iStyle = CGS_CONTAINER_LIFT;
    }
    const ComponentGSManager* const styles = getApplicationGeneric()->getComponentGSManager();
    // Guards the cast below, which would otherwise read a style of another type as a list style.
    KIT_ASSERT(styles->getComponentGS(iStyle)->isContainerLiftGS());
    return static_cast<const ContainerLiftGS*>(styles->getComponentGS(iStyle));
}

} // namespace

ContainerLift::ContainerLift(const Rect2i& iRect, const int iStyle, const int iSound)
    : Container(iRect, CGS_CONTAINER_INVISIBLE), mScrollStep(0), mItems(nullptr), mClipGroup2D(nullptr),
      mHighlight(getApplicationGeneric()->getEngine2D()->createImage2D(0.0f, 0.0f, nullptr, IMAGE2D_MODE_STRETCH, 0.0f,
                                                                       0.0f, gColorWhite, nullptr)),
      mSound(iSound), mStyle(ListStyle(iStyle)) {
    // Set here and not in the initializer list, because mStyle is declared after mScrollStep and
    // is initialized later.
    mScrollStep = mStyle->getScrollStep();
    const int liftWidth = mStyle->getLiftWidth();
    const int clientWidth = getClientWidth();
    const int clientHeight = getClientHeight();
    // The lift takes a strip at the right edge and the items take the rest: a client width of 200
    // with a lift of 32 puts the lift at 168 and leaves the items 168.
    mLift =
        new Lift(Rect2i(clientWidth - liftWidth, 0, liftWidth, clientHeight), LIFT_VERTICAL, mStyle->getLiftStyle());
    mLift->getCallback().set(onScroll, this);
    addComponent(mLift);
    mItems = new Container(Rect2i(0, 0, clientWidth - liftWidth, clientHeight), mStyle->getContainerStyle());
    addComponent(mItems);
    // Starts empty; clipToItems() computes the real rectangle and needs mItems to exist.
    mClipGroup2D = new ClipGroup2D(Rect2i(0, 0, 0, 0));
    clipToItems();
    mHighlight->setClipGroup(mClipGroup2D);
}

ContainerLift::~ContainerLift() {
    // The highlight and the clip group are not components of the list, so they are deleted here.
    delete mHighlight;
    delete mClipGroup2D;
}

int ContainerLift::getItemCount() const {
    return mItems->getComponentCount();
}

Component* ContainerLift::getItem(const int iIndex) const {
    return mItems->getComponent(iIndex);
}

void ContainerLift::addItem(Component* const iItem) {
    mItems->addComponent(iItem);
    // The list's own clip cuts off whatever is scrolled outside the items' area.
    iItem->setClipGroup(mClipGroup2D);
    layoutItems();
    updateScrollRange();
}

void ContainerLift::clearItems() {
    mItems->deleteAllComponents();
    // Must precede updateHighlight(), which would otherwise look up an item that is gone.
    mSelected = -1;
    layoutItems();
    updateScrollRange();
    updateHighlight();
}

void ContainerLift::setScrollStep(const int iStep) {
    // The scroll range and the lift divide by it.
    KIT_ASSERT(iStep >= 1);
    mScrollStep = iStep;
    layoutItems();
    updateScrollRange();
}

void ContainerLift::setSelected(const int iIndex) {
    KIT_ASSERT(iIndex >= -1 && iIndex < (int)getItemCount());
    mSelected = iIndex;
    // The callback already sees the new selection, and the highlight is placed afterwards from
    // whatever selection the callback leaves.
    mCallback.fire(this);
    updateHighlight();
}

void ContainerLift::setScroll(const int iScroll) {
    KIT_ASSERT(iScroll >= 0 && iScroll <= getScrollMax());
    mScroll = iScroll;
    mLift->setValue(iScroll);
    layoutItems();
    refresh();
}

int ContainerLift::getScrollMax() const {
    return mLift->getValueMax() - mLift->getValueMin();
}

void ContainerLift::scrollToPercent(const int iPercent) {
    // The percentage must lie between 0 and 100, or setScroll() asserts. With a maximum of 240, 50
    // gives 120.
    setScroll(mLift->getValueMin() + iPercent * getScrollMax() / 100);
}

void ContainerLift::ensureVisible() {
    if (mSelected < 0) {
        return;
    }
    const Component* const item = getItem(mSelected);
    // Adding mScroll undoes the shift made by layoutItems() and gives the item's top within the
    // unscrolled stack.
    const int top = item->getY() - mItems->getClientY() + mScroll;
    const int height = item->getHeight();
    const int view = mItems->getClientHeight();
    if (mScroll <= top && top + height <= mScroll + view) {
        return;
    }
    // An item at 300 of height 20 in a view of 100 gives 300 + (20 - 100) / 2 = 260, so it sits 40
    // below the view's top. The clamp covers items near either end and meets the assertion in
    // setScroll().
    setScroll(std::clamp(top + (height - view) / 2, 0, getScrollMax()));
}

void ContainerLift::selectAndShow(const int iIndex) {
    setSelected(iIndex);
    ensureVisible();
    playSound();
}

void ContainerLift::playSound() const {
    getApplicationGeneric()->getSoundManager()->playSound(mSound, -1, false);
}

// The second argument is the list registered in the constructor. The value comes from the lift, so
// it is not written back as setScroll() would do.
void ContainerLift::onScroll(Component* const iLift, void* const iList) {
    ContainerLift* const list = static_cast<ContainerLift*>(iList);
    list->mScroll = static_cast<const Lift*>(iLift)->getValue();
    list->layoutItems();
    list->refresh();
}

void ContainerLift::layoutItems() {
    const int x = mItems->getClientX();
    int y = mItems->getClientY() - mScroll;
    for (Component* const item : mItems->getComponents()) {
        item->setPosition(x, y, true);
        y += item->getHeight();
    }
}

void ContainerLift::updateScrollRange() {
    const int view = mItems->getClientHeight();
    int total = 0;
    for (const Component* const item : mItems->getComponents()) {
        total += item->getHeight();
    }
    // The view is rounded down to whole steps so that the last item can be shown in full. A total
    // of 300, a view of 95 and a step of 10 give 300 - 90 = 210, which leaves 5 blank below the
    // last item.
    const int scrollMax = std::max(0, total - view / mScrollStep * mScrollStep);
    if (mScroll > scrollMax) {
        mScroll = scrollMax;
        // The items follow the shortened range, so the view never shows a stale scroll.
        layoutItems();
    }
    // An empty list takes 1, which also avoids a division by zero.
    const float fraction = total > 0 ? static_cast<float>(view) / static_cast<float>(total) : 1.0f;
    mLift->setRange(0, scrollMax, mScrollStep, fraction, mScroll);
    mLift->refresh();
}

void ContainerLift::updateHighlight() {
    if (mSelected < 0 || !mSelectable) {
        mHighlight->setTexture(nullptr);
        return;
    }
    const Component* const item = getItem(mSelected);
    // Looked up at each update, so a change of the current skin shows after the next refresh.
    mHighlight->setTexture(getApplicationGeneric()->getSkinManager()->getCurrentSkin()->getTexture(kSelectionSlot));
    mHighlight->setPosition(item->getX(), item->getY());
    mHighlight->setSize(mItems->getClientWidth(), item->getHeight(), IMAGE2D_MODE_STRETCH);
}

void ContainerLift::clipToItems() {
    Rect2i items(mItems->getClientX(), mItems->getClientY(), mItems->getClientWidth(), mItems->getClientHeight());
    if (mClipGroup != nullptr) {
        items = Intersection(items, mClipGroup->getRect());
    }
    mClipGroup2D->setRect(items.x, items.y, items.w, items.h);
}

void ContainerLift::setClipGroup(ClipGroup2D* const iClipGroup) {
    // The base call comes first so that the loop below decides the items' clip.
    Container::setClipGroup(iClipGroup);
    for (Component* const item : mItems->getComponents()) {
        item->setClipGroup(mClipGroup2D);
    }
    clipToItems();
}

int ContainerLift::render() {
    // The parent's clip may have moved since: a list moves its items before its clip.
    clipToItems();
    const int err = Container::render();
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "ContainerLift::render");
        return err;
    }
    // Drawn after the components, so the highlight lies over the items.
    return mHighlight->render();
}

void ContainerLift::refresh() {
    Container::refresh();
    updateHighlight();
}

int ContainerLift::onMouseEvent(const MouseEvent& iEvent) {
    // The lift and the items see the event first, and a non-zero result means it is used up.
    const int result = Container::onMouseEvent(iEvent);
    if (result != 0) {
        return result;
    }
    if (iEvent.getType() == MOUSEEVENT_WHEEL) {
        // A positive delta scrolls towards the top: from 50 with a step of 10, a delta of 120
        // gives 40. Multiplying before dividing keeps partial notches, so a delta of 60 moves 5.
        setScroll(std::clamp(mScroll - iEvent.getWheelDelta() * mScrollStep / kWheelNotch, 0, getScrollMax()));
        return 1;
    }
    if (iEvent.getType() != MOUSEEVENT_BUTTON_PRESSED || iEvent.getCursorIndex() != 0 || iEvent.getButton() != 0 ||
        !mSelectable) {
        return 0;
    }
    for (int i = 0; i < getItemCount(); ++i) {
        if (getItem(i)->isHit(iEvent)) {
            playSound();
            setSelected(i);
            return 1;
        }
    }
    return 0;
}

int ContainerLift::onKeyEvent(const KeyEvent& iEvent) {
    const int result = Container::onKeyEvent(iEvent);
    if (result != 0) {
        return result;
    }
    if (!mKeyboardNavigation || (iEvent.getKind() != 0 && iEvent.getKind() != 1)) {
        return 0;
    }
    const int count = getItemCount();
    switch (iEvent.getKey()) {
    // Navigation keys return 1 even when the selection cannot move. With nothing selected,
    // mSelected is -1, so Up does nothing and Down selects item 0.
    case KEY_UP:
        if (mSelected > 0) {
            selectAndShow(mSelected - 1);
        }
        return 1;
    case KEY_DOWN:
        if (mSelected + 1 < count) {
            selectAndShow(mSelected + 1);
        }
        return 1;
    case KEY_HOME:
        if (count > 0) {
            selectAndShow(0);
        }
        return 1;
    case KEY_END:
        if (count > 0) {
            selectAndShow(count - 1);
        }
        return 1;
    default:
        return 0;
    }
}

void ContainerLift::setPosition(const int iX, const int iY, const bool iRefresh) {
    // The base is told not to refresh, so that the clip moves first and one refresh at most
    // follows.
    Container::setPosition(iX, iY, false);
    clipToItems();
    if (iRefresh) {
        refresh();
    }
}
