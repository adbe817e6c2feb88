// The interface manager: the window stack, the deferred action queue, roll-over, mouse capture,
// key focus, and components that go while the manager still points at them.

#include "AssertCatcher.h"
#include "GuiFixture.h"

#include "gui/Container.h"
#include "gui/KeyEvent.h"

#include <algorithm>
#include <functional>

namespace {

class InterfaceManagerTest : public GuiTest {
protected:
    ProbeWindow* Open(const char* const iName, const Rect2i& iRect = Rect2i(0, 0, 100, 100)) {
        auto* const window = new ProbeWindow(iName, iRect, &mLog);
        window->open();
        return window;
    }
};

// Runs its action when pressed.
class ActionComponent : public ProbeComponent {
public:
    ActionComponent(const Rect2i& iRect, CallLog* const ioLog, std::function<void()> iOnPress)
        : ProbeComponent("act", iRect, ioLog), mOnPress(std::move(iOnPress)) {}
    int onMouseEvent(const MouseEvent& iEvent) override {
        if (iEvent.getType() == MOUSEEVENT_BUTTON_PRESSED) {
            mOnPress();
        }
        return ProbeComponent::onMouseEvent(iEvent);
    }

private:
    std::function<void()> mOnPress;
};

// Queues the deferred deletion of another component when it goes, as a label does with its
// info-tip component.
class ChainedComponent : public ProbeComponent {
public:
    ChainedComponent(const char* const iName, Container* const iHolder, Component* const iNext, CallLog* const ioLog)
        : ProbeComponent(iName, Rect2i(90, 90, 1, 1), ioLog), mHolder(iHolder), mNext(iNext) {}
    ~ChainedComponent() override {
        note("deleted");
        if (mNext != nullptr) {
            mHolder->deleteComponentSafe(mNext);
        }
    }

private:
    Container* mHolder;
    Component* mNext;
};

} // namespace

TEST_F(InterfaceManagerTest, OpeningStacksWindowsAndClosingHandsTheActivationDown) {
    ProbeWindow* const a = Open("A");
    mInterface->update();
    ProbeWindow* const b = Open("B");
    b->open();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"A"})) << "queued until the end of the event";
    mInterface->update();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"A", "B"})) << "a second open queues nothing";
    EXPECT_EQ(mLog, (CallLog{"A:activated", "A:deactivated", "B:activated"}));
    EXPECT_TRUE(b->isTopWindow());
    EXPECT_FALSE(a->isTopWindow());

    // Bringing A up hands the activation over.
    mLog.clear();
    mInterface->activateWindow(a);
    mInterface->update();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(mLog, (CallLog{"B:deactivated", "A:activated"}));

    // Closing the inactive window activates nobody; closing the active one activates the one below.
    mLog.clear();
    b->close();
    mInterface->update();
    EXPECT_EQ(mLog, (CallLog{"B:deactivated", "B:deleted"}));
    ProbeWindow* const c = Open("C");
    mInterface->update();
    mLog.clear();
    c->close();
    mInterface->update();
    EXPECT_EQ(mLog, (CallLog{"C:deactivated", "A:activated", "C:deleted"}));
    EXPECT_EQ(Stack(), (std::vector<std::string>{"A"}));
}

// The system binding hands the GUI the mouse as soon as it runs, which may be before the GUI's init.
TEST_F(InterfaceManagerTest, MouseAndKeyEventsBeforeTheInitReachNothing) {
    InterfaceManager early;
    for (const MouseEvent& event : {MouseEvent(Point2i(3, 4), 0), MouseEvent(0, false, 0), MouseEvent(0, 0)}) {
        early.onMouseEvent(event);
    }
    early.onKeyEvent(KeyEvent(31, "", 0));
    early.onKeyEvent(KeyEvent(31, "", 1));
    EXPECT_EQ(early.getWindowContainer(), nullptr);
    EXPECT_EQ(early.getRolledOver(), nullptr);
}

TEST_F(InterfaceManagerTest, AWindowSwallowsTheClicksOverIt) {
    ProbeWindow* const below = Open("below");
    below->addComponent(new ProbeComponent("under", Rect2i(0, 0, 100, 100), &mLog));
    Open("above", Rect2i(0, 0, 50, 50));
    mInterface->update();
    mLog.clear();
    Move(10, 10);
    Press();
    Move(70, 70);
    Press();
    EXPECT_EQ(mLog, (CallLog{"under:move", "under:rollOver", "under:press"}));
}

TEST_F(InterfaceManagerTest, ActionsRunInQueueOrderAfterTheDispatchAndAnActionsOwnActionsInTheSamePass) {
    ProbeWindow* const window = Open("w");
    mInterface->update();
    auto* const target = new ProbeComponent("t", Rect2i(50, 50, 5, 5), &mLog);
    auto* const other = new ChainedComponent("other", window, nullptr, &mLog);
    auto* const chained = new ChainedComponent("chained", window, other, &mLog);
    window->addComponent(other);
    window->addComponent(chained);
    window->addComponent(new ActionComponent(Rect2i(0, 0, 10, 10), &mLog, [&] {
        window->addComponentSafe(target);
        window->deleteComponentSafe(chained);
        mLog.push_back("queued");
    }));
    Move(5, 5);
    mLog.clear();
    Press();
    EXPECT_EQ(mLog, (CallLog{"queued", "act:press", "chained:deleted", "other:deleted"}))
        << "after the dispatch, in order, with the delete queued by a destructor in the same pass";
    EXPECT_EQ(target->getParent(), window);
    EXPECT_EQ(window->getComponentCount(), 2);
}

TEST_F(InterfaceManagerTest, AComponentQueuedIntoAContainerThatGoesFirstGoesWithIt) {
    const struct {
        const char* what;
        std::function<void(InterfaceManager&, Window&, Container&, Component&)> steps;
    } cases[] = {
        {"into a window closed before the add",
         [](InterfaceManager& ioManager, Window& ioWindow, Container&, Component& ioChild) {
             ioManager.closeWindow(&ioWindow);
             ioWindow.addComponentSafe(&ioChild);
         }},
        {"into a container deleted before the add",
         [](InterfaceManager&, Window& ioWindow, Container& ioInner, Component& ioChild) {
             ioWindow.deleteComponentSafe(&ioInner);
             ioInner.addComponentSafe(&ioChild);
         }},
        {"into a container deleted at once",
         [](InterfaceManager&, Window& ioWindow, Container& ioInner, Component& ioChild) {
             ioInner.addComponentSafe(&ioChild);
             ioWindow.deleteComponent(&ioInner);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProbeWindow* const window = Open("w");
        mInterface->update();
        auto* const inner = new Container(Rect2i(0, 0, 10, 10), CGS_CONTAINER_INVISIBLE);
        window->addComponent(inner);
        auto* const child = new ChainedComponent("queued", window, nullptr, &mLog);
        mLog.clear();
        c.steps(*mInterface, *window, *inner, *child);
        mInterface->update();
        EXPECT_NE(std::find(mLog.begin(), mLog.end(), "queued:deleted"), mLog.end());
    }
}

TEST_F(InterfaceManagerTest, MovingAComponentOrWindowWithoutAParentDoesNothing) {
    ProbeComponent loose("loose", Rect2i(0, 0, 5, 5), &mLog);
    ProbeWindow unopened("unopened", Rect2i(0, 0, 5, 5), &mLog);
    Open("w");
    mInterface->update();
    mInterface->pushAction(&loose, ACTION_COMPONENT_TO_FRONT);
    mInterface->pushAction(&loose, ACTION_COMPONENT_TO_BACK);
    mInterface->activateWindow(&unopened);
    mInterface->pushAction(&unopened, ACTION_WINDOW_TO_BACK);
    EXPECT_EQ(AssertionOf([&] { mInterface->update(); }), "");
    EXPECT_EQ(loose.getParent(), nullptr);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"w"}));
}

TEST_F(InterfaceManagerTest, LeavingAComponentRollsItOutAndDropsItsInfoTip) {
    ProbeWindow* const window = Open("w");
    auto* const button = new ProbeComponent("b", Rect2i(10, 10, 20, 20), &mLog);
    button->mInfoTip = "tip";
    window->addComponent(button);
    mInterface->update();
    Move(15, 15);
    EXPECT_EQ(mInterface->getNextInfoTip().mText, "tip");
    mLog.clear();
    Move(80, 80);
    EXPECT_EQ(mLog, (CallLog{"b:rollOut"}));
    EXPECT_EQ(mInterface->getRolledOver(), nullptr);
    EXPECT_EQ(mInterface->getNextInfoTip().mText, "");
}

TEST_F(InterfaceManagerTest, ACapturedPressDeliversTheReleaseOutsideTheComponent) {
    ProbeWindow* const window = Open("w");
    auto* const button = new ProbeComponent("b", Rect2i(10, 10, 20, 20), &mLog);
    button->mCaptureOnPress = true;
    window->addComponent(button);
    mInterface->update();
    Move(15, 15);
    Press();
    mLog.clear();
    Move(80, 80);
    Release();
    EXPECT_EQ(mLog, (CallLog{"b:move", "b:rollOut", "b:release"}))
        << "the receiver outside itself gets the move but offers no roll-over";
    mInterface->removeMouseReceiver(button);
    EXPECT_EQ(mLog.back(), "b:lost");
    mLog.clear();
    Release();
    EXPECT_EQ(mLog, (CallLog{}));

    // Opening a window releases the capture at once.
    button->setRolledOver(false);
    mInterface->setMouseReceiver(button);
    Open("other");
    EXPECT_EQ(mLog.back(), "b:lost");
    EXPECT_EQ(mInterface->getMouseReceiver(), nullptr);
    // Never opened: the manager deletes it when it goes.
}

TEST_F(InterfaceManagerTest, AComponentThatGoesIsForgottenEverywhere) {
    ProbeWindow* const window = Open("w");
    auto* const button = new ProbeComponent("b", Rect2i(10, 10, 20, 20), &mLog);
    window->addComponent(button);
    mInterface->update();
    Move(15, 15);
    mInterface->setMouseReceiver(button);
    mInterface->setKeyReceiver(button);
    mInterface->pushAction(button, ACTION_COMPONENT_TO_FRONT);
    mLog.clear();
    window->deleteComponent(button);
    EXPECT_EQ(mLog, (CallLog{})) << "no hook of a dying component";
    EXPECT_EQ(mInterface->getRolledOver(), nullptr);
    EXPECT_EQ(mInterface->getMouseReceiver(), nullptr);
    EXPECT_EQ(mInterface->getKeyReceiver(), nullptr);
    mInterface->update();
    Move(16, 16);
    Press();
    EXPECT_EQ(mLog, (CallLog{}));
}

TEST_F(InterfaceManagerTest, KeyFocusMovesAndAHiddenWindowDropsIt) {
    ProbeWindow* const window = Open("w");
    ProbeWindow* const other = Open("o");
    auto* const edit = new KeyProbe("edit", Rect2i(0, 0, 5, 5), &mLog);
    auto* const second = new KeyProbe("second", Rect2i(0, 0, 5, 5), &mLog);
    window->addComponent(edit);
    window->addComponent(second);
    mInterface->update();
    mLog.clear();
    mInterface->setKeyReceiver(edit);
    mInterface->setKeyReceiver(second);
    EXPECT_EQ(mLog, (CallLog{"edit:focusGained", "edit:focusLost", "second:focusGained"}));

    // A refused key goes round the windows, skipping the receiver.
    mLog.clear();
    mInterface->onKeyEvent(KeyEvent(1, "a", 0));
    EXPECT_EQ(mLog, (CallLog{"second:key", "edit:key"}));

    mLog.clear();
    other->setVisible(false);
    EXPECT_EQ(mLog, (CallLog{}));
    window->setVisible(false);
    EXPECT_EQ(mLog, (CallLog{"second:focusLost"}));
    EXPECT_EQ(mInterface->getKeyReceiver(), nullptr);
}

TEST_F(InterfaceManagerTest, ComponentsMoveToTheFrontAndBackKeepingTheirPlace) {
    ProbeWindow* const window = Open("w", Rect2i(10, 10, 100, 100));
    mInterface->update();
    auto* const a = new ProbeComponent("a", Rect2i(1, 2, 5, 5), &mLog);
    auto* const b = new ProbeComponent("b", Rect2i(3, 4, 5, 5), &mLog);
    window->addComponent(a);
    window->addComponent(b);
    mInterface->pushAction(a, ACTION_COMPONENT_TO_FRONT);
    mInterface->update();
    EXPECT_EQ(window->getComponent(1), a);
    EXPECT_EQ(a->getRelativePosition(), Point2i(1, 2));
    mInterface->pushAction(a, ACTION_COMPONENT_TO_BACK);
    mInterface->update();
    EXPECT_EQ(window->getComponent(0), a);
    EXPECT_EQ(a->getPosition(), Point2i(11, 12));
    EXPECT_EQ(AssertionOf([&] { mInterface->pushAction(a, ACTION_ADD); }), "iContForAdd");
    mInterface->pushAction(a, 5);
    EXPECT_EQ(AssertionOf([&] { mInterface->update(); }), "0");
}
