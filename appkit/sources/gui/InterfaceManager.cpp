/*
 * Routes mouse and key events to a stack of windows, keeps track of the rolled-over component and
 * the info tip, and carries out queued changes to the component tree. Each event or update is
 * bracketed by beginEvent() and endEvent(), which hold the application's mutex; the queue runs at
 * the end, when no component is still walking its children. Components only propose a roll-over
 * target and a tip during a move, and the end of the move compares the proposals with the current
 * state. The window stack is kept in ascending priority, and the last window of a priority is the
 * active one of that priority. Components that are being deleted must be forgotten here, since the
 * receivers, the roll-over state and the queue hold plain pointers.
 */
#include "InterfaceManager.h"

#include "ComponentDelimiter.h"
#include "ContainerWindow.h"
#include "InfoTip.h"
#include "Window.h"
#include "engine2d/Engine2D.h"
#include "input/MouseEvent.h"
#include "main/ApplicationGeneric.h"
#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kWindowContainerStyle = 7;

// Only moves of cursor 0 drive the roll-over and the info tip; other events leave both as they
// are.
bool IsMove(const MouseEvent& iEvent) {
    return iEvent.getType() == MOUSEEVENT_MOVE && iEvent.getCursorIndex() == 0;
}

// The cast is unchecked, so the container passed in must hold nothing but windows.
Window* WindowAt(const Container* const iContainer, const int iIndex) {
    return static_cast<Window*>(iContainer->getComponent(iIndex));
}

} // namespace

InterfaceManager::InterfaceManager() : mDefaultDelimiter(new ComponentDelimiterDefault) {}

InterfaceManager::~InterfaceManager() {
    // First the tip, and with it the queued add of its content: that content is its owner's to delete.
    deleteInfoTip();
    // Collected before the window container goes, while the targets' parents can still be asked;
    // this also empties the queue, so no entry points at a component deleted with the container.
    std::vector<Component*> unowned = takeUnowned();
    delete mWindowCont;
    mWindowCont = nullptr;
    // Deleting a label hands its info-tip component over for deletion: the queue may fill again.
    do {
        for (Component* const component : unowned) {
            delete component;
        }
        unowned = takeUnowned();
    } while (!unowned.empty());
    mDefaultDelimiter->release();
}

// Empties the queue and returns the components that only the queue still held. Those with a parent
// are left to that parent, and a plain remove does not count because its target stays its owner's.
std::vector<Component*> InterfaceManager::takeUnowned() {
    std::vector<Component*> unowned;
    for (const Action& action : mActions) {
        const bool pending =
            action.mKind == ACTION_ADD || action.mKind == ACTION_OPEN_WINDOW || action.mKind == ACTION_DELETE;
        // The kind is tested first because a mouse refresh has a null target. The search keeps a
        // component queued twice from being deleted twice.
        if (pending && action.mCompTarget->getParent() == nullptr &&
            std::find(unowned.begin(), unowned.end(), action.mCompTarget) == unowned.end()) {
            unowned.push_back(action.mCompTarget);
        }
    }
    mActions.clear();
    return unowned;
}

// The member is cleared first, so forget() cannot call into a tip under destruction. Its queue
// entries are erased with removeActionsFor(), which deletes nothing; dropActionsOfGoing() would
// delete content still waiting to be added.
void InterfaceManager::deleteInfoTip() {
    InfoTip* const tip = mInfoTip;
    mInfoTip = nullptr;
    if (tip != nullptr) {
        removeActionsFor(tip);
        delete tip;
    }
}

int InterfaceManager::init() {
    const int err = Manager::init();
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "InterfaceManager::init");
        return err;
    }
    mInfoTip = new InfoTip(mInfoTipStyle);
    mNextInfoTip = InfoTipData();
    // Created last, so a non-null window container tells the event handlers that the info tip
    // exists too.
    mWindowCont =
        new ContainerWindow(getApplicationGeneric()->getEngine2D()->getScreenRect(), kWindowContainerStyle, nullptr);
    return ERROR_OK;
}

// Needs a successful init(). The bracket lets components queue changes from their own update:
// these run after both updates have returned.
int InterfaceManager::update() {
    beginEvent(false);
    mWindowCont->update();
    mInfoTip->update();
    endEvent(false);
    return ERROR_OK;
}

int InterfaceManager::render() {
    int err = mWindowCont->render();
    // Drawn after the windows so that the tip lies on top of them; a failure in the windows skips
    // it.
    if (err == ERROR_OK && mInfoTip->isVisible()) {
        err = mInfoTip->render();
    }
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "InterfaceManager::render");
    }
    return err;
}

void InterfaceManager::onMouseEvent(const MouseEvent& iEvent) {
    // The system binding feeds the mouse from its first update on, which may come before init.
    if (mWindowCont == nullptr) {
        return;
    }
    const bool move = IsMove(iEvent);
    beginEvent(move);
    // A mouse receiver gets every mouse event directly, wherever the cursor is, until it is
    // released.
    Component* const receiver = mComponentEventMouseReceiver != nullptr ? mComponentEventMouseReceiver : mWindowCont;
    receiver->onMouseEvent(iEvent);
    endEvent(move);
}

void InterfaceManager::onKeyEvent(const KeyEvent& iEvent) {
    // Like the mouse, the keyboard is fed from the binding's first update on.
    if (mWindowCont == nullptr) {
        return;
    }
    beginEvent(false);
    mKeyComponentTried = nullptr;
    if (mComponentEventKeyReceiver == nullptr) {
        // The key receiver comes first, and a result of 0 passes the event on to the windows.
        // mKeyComponentTried names the receiver just for that second pass, so it can be told apart
        // as already asked.
        mWindowCont->onKeyEvent(iEvent);
    } else if (mComponentEventKeyReceiver->onKeyEvent(iEvent) == 0) {
        mKeyComponentTried = mComponentEventKeyReceiver;
        mWindowCont->onKeyEvent(iEvent);
    }
    mKeyComponentTried = nullptr;
    endEvent(false);
}

// The window enters the stack only when the queue runs. The refresh is queued behind it, so the
// mouse event it sends already meets the new window.
void InterfaceManager::openWindow(Window* const iWindow) {
    pushAction(iWindow, ACTION_OPEN_WINDOW, mWindowCont);
    pushAction(nullptr, ACTION_REFRESH_MOUSE);
    releaseMouseReceiver();
}

void InterfaceManager::closeWindow(Window* const iWindow) {
    pushAction(iWindow, ACTION_CLOSE_WINDOW);
    pushAction(nullptr, ACTION_REFRESH_MOUSE);
}

void InterfaceManager::activateWindow(Window* const iWindow) {
    pushAction(iWindow, ACTION_WINDOW_TO_FRONT);
}

// Nothing happens to the target yet: the entry waits for the end of the current event, or of the
// next event or update when called outside one.
void InterfaceManager::pushAction(Component* const iTarget, const int iKind, Container* const iContainer) {
    const bool iContForAdd = iKind != ACTION_ADD || iContainer != nullptr;
    KIT_ASSERT(iContForAdd);
    mActions.push_back({iTarget, iKind, iContainer});
}

void InterfaceManager::removeActionsFor(const Component* const iComponent) {
    std::erase_if(mActions, [iComponent](const Action& iAction) {
        return iAction.mCompTarget == iComponent || iAction.mContForAdd == iComponent;
    });
}

// For a component about to be deleted. Components waiting to be added to it would be left without
// an owner, so they are collected before the entries are erased and then deleted. The component
// itself is only compared by address, which keeps the call valid during its destruction.
void InterfaceManager::dropActionsOfGoing(const Component* const iContainer) {
    std::vector<Component*> orphans;
    for (const Action& action : mActions) {
        const bool queuedInto =
            (action.mKind == ACTION_ADD || action.mKind == ACTION_OPEN_WINDOW) && action.mContForAdd == iContainer;
        if (queuedInto && action.mCompTarget->getParent() == nullptr &&
            std::find(orphans.begin(), orphans.end(), action.mCompTarget) == orphans.end()) {
            orphans.push_back(action.mCompTarget);
        }
    }
    removeActionsFor(iContainer);
    // Each deletion forgets the orphan's own actions, and may queue others.
    for (Component* const orphan : orphans) {
        delete orphan;
    }
}

// Setting the current receiver again still sends it mouseReceiverLost() first.
void InterfaceManager::setMouseReceiver(Component* const iReceiver) {
    releaseMouseReceiver();
    mComponentEventMouseReceiver = iReceiver;
}

void InterfaceManager::removeMouseReceiver(Component* const iReceiver) {
    KIT_ASSERT(iReceiver);
    if (mComponentEventMouseReceiver == iReceiver) {
        releaseMouseReceiver();
    }
}

void InterfaceManager::releaseMouseReceiver() {
    Component* const previous = mComponentEventMouseReceiver;
    // Cleared before the callback, so a receiver that removes itself from within
    // mouseReceiverLost() finds nothing left to release.
    mComponentEventMouseReceiver = nullptr;
    if (previous != nullptr) {
        previous->mouseReceiverLost();
    }
}

// Null is not accepted; removeKeyReceiver() is the way to have no receiver. The old receiver loses
// the focus before the new one gains it, and in between there is none.
void InterfaceManager::setKeyReceiver(Component* const iReceiver) {
    Component* const previous = mComponentEventKeyReceiver;
    mComponentEventKeyReceiver = nullptr;
    if (previous != nullptr) {
        previous->focusLost();
    }
    mComponentEventKeyReceiver = iReceiver;
    KIT_ASSERT(mComponentEventKeyReceiver);
    mComponentEventKeyReceiver->focusGained();
}

void InterfaceManager::removeKeyReceiver(Component* const iReceiver) {
    KIT_ASSERT(iReceiver);
    // A component that is no longer the receiver changes nothing, so a late removal cannot take
    // the focus from its successor.
    if (mComponentEventKeyReceiver == iReceiver) {
        mComponentEventKeyReceiver = nullptr;
        iReceiver->focusLost();
    }
}

// The latest proposal of a move wins, unless the one already held keeps the roll-over.
void InterfaceManager::setNextRolledOver(Component* const iComponent) {
    if (mNextRolledOver == nullptr || !mNextRolledOver->keepsRollOver()) {
        mNextRolledOver = iComponent;
    }
}

void InterfaceManager::setNextInfoTip(const InfoTipData& iRequest) {
    mNextInfoTip = iRequest;
    // The default has to be filled in here: the tip compares elapsed time with the delay, and -1
    // would count as already reached.
    if (mNextInfoTip.mDelay == Time(-1)) {
        mNextInfoTip.mDelay = mInfoTipDelay;
    }
}

// Before init() the style is only stored. Afterwards a new, empty tip replaces the old one and
// gets its content at the end of a later move.
void InterfaceManager::setInfoTipStyle(const int iStyle) {
    mInfoTipStyle = iStyle;
    if (mInfoTip != nullptr) {
        deleteInfoTip();
        mInfoTip = new InfoTip(mInfoTipStyle);
    }
}

void InterfaceManager::refreshAll() {
    mWindowCont->refresh();
}

// Clears the plain pointers without the usual lost-focus or lost-receiver callbacks, since the
// component is on its way out.
void InterfaceManager::forget(const Component* const iComponent) {
    if (mNextRolledOver == iComponent) {
        mNextRolledOver = nullptr;
    }
    if (mRolledOver == iComponent) {
        mRolledOver = nullptr;
    }
    if (mComponentEventMouseReceiver == iComponent) {
        mComponentEventMouseReceiver = nullptr;
    }
    if (mComponentEventKeyReceiver == iComponent) {
        mComponentEventKeyReceiver = nullptr;
    }
    if (mNextInfoTip.mData == iComponent) {
        mNextInfoTip.mData = nullptr;
    }
    if (mInfoTip != nullptr && mInfoTip != iComponent) {
        mInfoTip->forgetComponent(iComponent);
    }
    dropActionsOfGoing(iComponent);
}

// Takes the mutex that endEvent() gives back, so the two must be paired with the same argument.
void InterfaceManager::beginEvent(const bool iMove) {
    getApplicationGeneric()->getMutex().lock();
    if (iMove) {
        KIT_ASSERT(mNextRolledOver == NULL);
        mNextRolledOver = nullptr;
        // Only the text and component are cleared. Once the tip has taken over such an empty
        // request, further moves over nothing compare equal and leave it alone.
        mNextInfoTip.reset();
    }
}

// The order matters: setData() queues the removal and addition of tip content, and running the
// queue afterwards completes them within the same event. The mutex is held until the queue is
// empty.
void InterfaceManager::endEvent(const bool iMove) {
    if (iMove) {
        if (mNextRolledOver != mRolledOver) {
            Component* const previous = mRolledOver;
            mRolledOver = nullptr;
            if (previous != nullptr) {
                previous->setRolledOver(false);
            }
            // Read only after the previous component's callback, so a proposal forgotten during
            // that callback is already null here.
            mRolledOver = mNextRolledOver;
            if (mRolledOver != nullptr) {
                mRolledOver->setRolledOver(true);
            }
        }
        mNextRolledOver = nullptr;
        // An unchanged request is not handed over again, as that would hide the tip and restart
        // its delay at every small move within one element.
        if (!(mNextInfoTip == mInfoTip->getData())) {
            mInfoTip->setData(mNextInfoTip);
        }
    }
    processActions();
    getApplicationGeneric()->getMutex().unlock();
}

void InterfaceManager::processActions() {
    // A mouse refresh runs a whole nested event inside this loop. Its own call returns here, and
    // what it queued is taken up by the outer loop.
    if (mProcessing) {
        return;
    }
    mProcessing = true;
    while (!mActions.empty()) {
        // Copied and popped before it runs, because an action may append to the queue or erase
        // entries from it.
        const Action action = mActions.front();
        mActions.pop_front();
        execute(action);
    }
    mProcessing = false;
}

void InterfaceManager::execute(const Action& action) {
    switch (action.mKind) {
    case ACTION_ADD:
        KIT_ASSERT(action.mContForAdd && action.mCompTarget);
        action.mContForAdd->addComponent(action.mCompTarget);
        break;
    case ACTION_OPEN_WINDOW:
        KIT_ASSERT(action.mContForAdd && action.mCompTarget);
        openQueuedWindow(action);
        break;
    // Both detach the target, and a missing parent is fine. Only the delete kind destroys it,
    // after dropping the entries that name it, so a second queued delete of the same component
    // never runs.
    case ACTION_REMOVE:
    case ACTION_DELETE: {
        KIT_ASSERT(action.mCompTarget);
        Component* const target = action.mCompTarget;
        if (target->getParent() != nullptr) {
            static_cast<Container*>(target->getParent())->removeComponent(target);
        }
        if (action.mKind == ACTION_DELETE) {
            dropActionsOfGoing(target);
            delete target;
        }
        break;
    }
    case ACTION_CLOSE_WINDOW:
        closeQueuedWindow(static_cast<Window*>(action.mCompTarget));
        break;
    case ACTION_REFRESH_MOUSE:
        // Reached with the mutex already held by this thread, so the mutex has to allow recursive
        // locking.
        onMouseEvent(MouseEvent(Point2i(0, 0), 0));
        break;
    case ACTION_WINDOW_TO_FRONT:
    case ACTION_WINDOW_TO_BACK:
        moveWindow(static_cast<Window*>(action.mCompTarget), action.mKind == ACTION_WINDOW_TO_FRONT);
        break;
    case ACTION_COMPONENT_TO_FRONT:
    case ACTION_COMPONENT_TO_BACK:
        moveComponent(action.mCompTarget, action.mKind == ACTION_COMPONENT_TO_FRONT);
        break;
    default:
        KIT_ASSERT(0);
    }
}

// Inserts above the windows of the same or lower priority. With priorities 0, 0, 1, a new window
// of 0 finds index 1, deactivates that window and goes in at 2, below the window of priority 1. In
// an empty stack the index is -1 and it goes in at 0. The indices come from mWindowCont, so the
// action must name that same container.
void InterfaceManager::openQueuedWindow(const Action& iAction) {
    Window* const window = static_cast<Window*>(iAction.mCompTarget);
    const int priority = window->getPriority();
    const int last = getLastIndexOfPriority(priority);
    Container* const windowCont = iAction.mContForAdd;
    if (last >= 0 && WindowAt(windowCont, last)->getPriority() == priority) {
        WindowAt(windowCont, last)->deactivated();
    }
    windowCont->insertComponent(window, last + 1);
    window->activated();
    releaseMouseReceiver();
}

// Whether the window was active is determined before it is removed, and its successor is looked up
// afterwards. A window that was never opened is just deleted.
void InterfaceManager::closeQueuedWindow(Window* const targetWindow) {
    KIT_ASSERT(targetWindow);
    if (targetWindow->getParent() != nullptr) {
        const int priority = targetWindow->getPriority();
        const bool wasActive = getActiveWindowOfPriority(priority) == targetWindow;
        targetWindow->deactivated();
        static_cast<Container*>(targetWindow->getParent())->removeComponent(targetWindow);
        if (wasActive) {
            Window* const below = getActiveWindowOfPriority(priority);
            if (below != nullptr) {
                below->activated();
            }
        }
    }
    dropActionsOfGoing(targetWindow);
    delete targetWindow;
}

void InterfaceManager::moveWindow(Window* const iWindow, const bool iToFront) {
    Container* const windowCont = static_cast<Container*>(iWindow->getParent());
    // Not open (yet, or any more): there is no stack to move it in.
    if (windowCont == nullptr) {
        return;
    }
    KIT_ASSERT(windowCont->getComponentCount() > 0);
    const int priority = iWindow->getPriority();
    const int windowIndex = getLastIndexOfPriority(priority);
    KIT_ASSERT(windowIndex != -1);
    KIT_ASSERT(((Window*)windowCont->getComponent(windowIndex))->getPriority() == priority);
    Window* const previousActive = WindowAt(windowCont, windowIndex);
    Component* const window = windowCont->removeComponent(iWindow);
    KIT_ASSERT(window != NULL);
    // The window keeps its absolute place: the window container has no margins.
    if (iToFront) {
        // The index is looked up again because the removal shifted the windows above. With a and b
        // of priority 0 and c of 1, moving a to the front leaves b, c and inserts at 1, giving b,
        // a, c.
        windowCont->insertComponent(window, getLastIndexOfPriority(priority) + 1);
    } else {
        windowCont->insertComponent(window, getFirstIndexOfPriority(priority));
    }
    Window* const active = getActiveWindowOfPriority(priority);
    // Nobody is notified when the same window stays on top, as when it is the only one of its
    // priority.
    if (active != previousActive) {
        previousActive->deactivated();
        active->activated();
    }
}

void InterfaceManager::moveComponent(Component* const iComponent, const bool iToFront) {
    Container* const parent = static_cast<Container*>(iComponent->getParent());
    if (parent == nullptr) {
        return;
    }
    // Taken before the removal and set again afterwards, because adding reads the position as
    // relative to the parent's client area. Without this the component would shift.
    const Point2i relative = iComponent->getRelativePosition();
    Component* const comp = parent->removeComponent(iComponent);
    KIT_ASSERT(comp != NULL);
    comp->setPosition(relative);
    if (iToFront) {
        parent->addComponent(comp);
    } else {
        parent->insertComponent(comp, 0);
    }
}

// Returns -1 when all windows have a higher priority. The window found may have a lower priority
// than asked for, so callers that need an exact match compare it themselves.
int InterfaceManager::getLastIndexOfPriority(const int iPriority) const {
    int last = -1;
    for (int i = 0; i < mWindowCont->getComponentCount(); ++i) {
        if (WindowAt(mWindowCont, i)->getPriority() <= iPriority) {
            last = i;
        }
    }
    return last;
}

// In ascending order, the number of windows with a lower priority is the index where this priority
// starts: 0, 0, 1 gives 2 for priority 1.
int InterfaceManager::getFirstIndexOfPriority(const int iPriority) const {
    int count = 0;
    for (int i = 0; i < mWindowCont->getComponentCount(); ++i) {
        if (WindowAt(mWindowCont, i)->getPriority() < iPriority) {
            ++count;
        }
    }
    return count;
}

// Null when no open window has exactly this priority; each priority has its own active window.
Window* InterfaceManager::getActiveWindowOfPriority(const int iPriority) const {
    const int last = getLastIndexOfPriority(iPriority);
    if (last < 0 || WindowAt(mWindowCont, last)->getPriority() != iPriority) {
        return nullptr;
    }
    return WindowAt(mWindowCont, last);
}
