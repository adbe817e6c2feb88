#pragma once
// The GUI over a recording 2D engine, in a fresh working folder, with its managers and the interface manager
// initialised over the screen. Probes note what the GUI calls on them.

#include "ArchiveFixture.h"
#include "GuiManagers.h"
#include "TestApplication.h"

#include "gui/ContainerWindow.h"
#include "gui/InterfaceManager.h"
#include "gui/Window.h"
#include "input/InputManager.h"
#include "input/MouseEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// What the probes saw, in order, as "name:call".
using CallLog = std::vector<std::string>;

class ProbeComponent : public Component {
public:
    ProbeComponent(const char* const iName, const Rect2i& iRect, CallLog* const ioLog)
        : Component(iRect), mName(iName), mLog(ioLog) {}

    int render() override { return note("render"), mRenderResult; }
    void update() override { note("update"); }
    void refresh() override { ++mRefreshCount; }
    int onMouseEvent(const MouseEvent& iEvent) override {
        Component::onMouseEvent(iEvent);
        note(iEvent.getType() == MOUSEEVENT_MOVE             ? "move"
             : iEvent.getType() == MOUSEEVENT_BUTTON_PRESSED ? "press"
                                                             : "release");
        if (mCaptureOnPress && iEvent.getType() == MOUSEEVENT_BUTTON_PRESSED) {
            getApplicationGeneric()->getInterfaceManager()->setMouseReceiver(this);
        }
        return mMouseResult;
    }
    void mouseReceiverLost() override { note("lost"); }
    void focusLost() override { note("focusLost"); }
    void focusGained() override { note("focusGained"); }
    void rollOver() override { note("rollOver"); }
    void rollOut() override { note("rollOut"); }
    StringBase<char> getInfoTipText() const override { return mInfoTip.c_str(); }

    void note(const char* const iCall) const { mLog->push_back(mName + ":" + iCall); }

    std::string mName;
    CallLog* mLog;
    int mRenderResult = 0;
    int mMouseResult = 0;
    int mRefreshCount = 0;
    bool mCaptureOnPress = false;
    std::string mInfoTip;
};

class KeyProbe : public ProbeComponent {
public:
    using ProbeComponent::ProbeComponent;
    int onKeyEvent(const KeyEvent&) override { return note("key"), mKeyResult; }
    int mKeyResult = 0;
};

class ProbeWindow : public Window {
public:
    ProbeWindow(const char* const iName, const Rect2i& iRect, CallLog* const ioLog)
        : Window(iRect, CGS_CONTAINER_INVISIBLE, false), mName(iName), mLog(ioLog) {}
    ~ProbeWindow() override { mLog->push_back(mName + ":deleted"); }

    void activated() override { mLog->push_back(mName + ":activated"); }
    void deactivated() override { mLog->push_back(mName + ":deactivated"); }

    std::string mName;
    CallLog* mLog;
};

class GuiTest : public ArchiveFixture {
protected:
    GuiTest() { EXPECT_EQ(mInterface->init(), 0); }

    // Puts cursor 0 there and sends the move.
    void Move(const int iX, const int iY, const int iCursor = 0) {
        Mouse& mouse = mInput->getMouse();
        const Point2i old = mouse.getCursor(iCursor).mPosition;
        mouse.setPosition({iX, iY}, iCursor);
        mInterface->onMouseEvent(MouseEvent(Point2i(iX, iY) - old, iCursor));
    }
    void Press(const int iCursor = 0) { mInterface->onMouseEvent(MouseEvent(0, false, iCursor)); }
    void Release(const int iCursor = 0) { mInterface->onMouseEvent(MouseEvent(0, iCursor)); }
    ContainerWindow* Windows() const { return mInterface->getWindowContainer(); }
    // The window container's children, by name.
    std::vector<std::string> Stack() const {
        std::vector<std::string> names;
        for (const Component* const window : Windows()->getComponents()) {
            names.push_back(static_cast<const ProbeWindow*>(window)->mName);
        }
        return names;
    }

    // Before the application, whose windows note their deletion in it.
    CallLog mLog;
    TestApplication mApplication;
    RecordingEngine2D* const mEngine = new RecordingEngine2D;
    const GuiManagers mGui{mApplication, mEngine};
    InputManager* const mInput = mGui.input;
    SkinManager* const mSkins = mGui.skins;
    ComponentGSManager* const mStyles = mGui.styles;
    InterfaceManager* const mInterface = mGui.interface;
};
