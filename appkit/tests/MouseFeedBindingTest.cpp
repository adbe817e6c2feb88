// The engine binding's frame hands the pointing device to cursor 0 of the application's mouse and
// its changes to the interface manager: buttons injected into the input layer, the pointer placed
// through the window layer's cursor source.

#include "BindingFixture.h"

#include "engine2d/Engine2DRecording.h"
#include "gui/ComponentGSManager.h"
#include "gui/InterfaceManager.h"
#include "gui/Window.h"
#include "input/InputManager.h"
#include "input/MouseEvent.h"

#include "core/TsCore.h"
#include "core/TsCore_Param.h"
#include "dinput8/TestHooks.h"
#include "win32/Cursor.h"
#include "win32/WindowTestHooks.h"

#include <string>
#include <vector>

namespace {

POINT gPointer = {0, 0};

POINT Pointer(void*) {
    return gPointer;
}

// Notes every mouse event that reaches it: kind, cursor and position.
class EventProbe : public Component {
public:
    explicit EventProbe(std::vector<std::string>* const ioEvents) : Component(0, 0, 1024, 768), mEvents(ioEvents) {}
    int onMouseEvent(const MouseEvent& iEvent) override {
        const Point2i at = getEventPosition(iEvent);
        const char* const kinds[] = {"move", "press", "release"};
        mEvents->push_back(std::string(kinds[iEvent.getType()]) + " " + std::to_string(iEvent.getCursorIndex()) + " " +
                           std::to_string(at.x) + "," + std::to_string(at.y));
        return 1;
    }

private:
    std::vector<std::string>* mEvents;
};

class MouseFeedBindingTest : public BindingTest {
protected:
    void SetUp() override {
        BindingTest::SetUp();
        win32::SetCursorSource(Pointer, nullptr);
        StartWith({"_root.txt"});
        std::uintptr_t window = 0;
        ts::core::GetPointerParam(ts::core::PR_MAIN_WINDOW, &window);
        POINT origin = {0, 0};
        ASSERT_TRUE(ScreenToClient(reinterpret_cast<HWND>(window), &origin));
        mOrigin = {-origin.x, -origin.y};
        mApplication.setManager(mInput);
    }
    void TearDown() override {
        win32::SetCursorSource(nullptr, nullptr);
        BindingTest::TearDown();
    }
    // Places the pointer at client coordinates and runs a frame.
    void Frame(const int inX, const int inY) {
        gPointer = {mOrigin.x + inX, mOrigin.y + inY};
        ASSERT_EQ(mSystem->update(), 0);
    }
    const MouseCursor& Cursor() const { return mInput->getMouse().getCursor(0); }
    // The interface manager over a recording 2D engine, with one window that a probe fills; the
    // probe notes the mouse events that reach it into mEvents.
    void OpenProbe() {
        mApplication.setManager(new Engine2DRecording);
        auto* const styles = new ComponentGSManager;
        mApplication.setManager(styles);
        styles->createDefaultStyles();
        auto* const gui = new InterfaceManager;
        mApplication.setManager(gui);
        ASSERT_EQ(gui->init(), 0);
        auto* const window = new Window(Rect2i(0, 0, 1024, 768), CGS_CONTAINER_INVISIBLE, false);
        window->addComponent(new EventProbe(&mEvents));
        window->open();
        gui->update();
        mEvents.clear();
    }

    POINT mOrigin = {0, 0};
    InputManager* const mInput = new InputManager;
    std::vector<std::string> mEvents;
};

} // namespace

TEST_F(MouseFeedBindingTest, CursorZeroFollowsTheDeviceOverTheWindow) {
    Frame(40, 30);
    EXPECT_EQ(Cursor().mPosition, Point2i(40, 30));

    ASSERT_TRUE(dinput8::InjectMouseButton(1, true));
    Frame(41, 30);
    EXPECT_EQ(Cursor().mButtons[1], 1);
    EXPECT_EQ(Cursor().mPosition, Point2i(41, 30));

    // Outside the window nothing changes, not even a release.
    ASSERT_TRUE(dinput8::InjectMouseButton(1, false));
    Frame(-20, -20);
    EXPECT_EQ(Cursor().mButtons[1], 1);
    EXPECT_EQ(Cursor().mPosition, Point2i(41, 30));
    Frame(41, 30);
    EXPECT_EQ(Cursor().mButtons[1], 0);

    // With updates off the cursor is left alone.
    mApplication.setUpdateFlag(false);
    Frame(60, 50);
    EXPECT_EQ(Cursor().mPosition, Point2i(41, 30));
}

TEST_F(MouseFeedBindingTest, TheDevicesChangesReachTheInterfaceManagerAsMouseEvents) {
    OpenProbe();
    Frame(40, 30);
    ASSERT_TRUE(dinput8::InjectMouseButton(0, true));
    Frame(40, 30);
    ASSERT_TRUE(dinput8::InjectMouseButton(0, false));
    Frame(40, 30);
    EXPECT_EQ(mEvents, (std::vector<std::string>{"move 0 40,30", "press 0 40,30", "release 0 40,30"}));
    // The window goes with the interface manager, before the binding stops.
    mApplication.deleteManagers();
}

// Within a slow frame the engine core steps again and reads the devices (the sound manager's
// update does so in every frame of the menus, the loaders' waits many times): a click that this
// step reads, whole or only its press, is still the next frame's.
TEST_F(MouseFeedBindingTest, AClickReadByAnEngineStepInsideTheFrameReachesTheInterfaceManager) {
    OpenProbe();
    struct Case {
        const char* what;
        bool releasedBeforeTheStep;
        Point2i at;
    };
    const Case cases[] = {
        {"press and release before the step", true, {40, 30}},
        {"press before the step, release after it", false, {90, 70}},
    };
    for (const Case& c : cases) {
        Frame(c.at.x, c.at.y);
        mEvents.clear();
        ASSERT_TRUE(dinput8::InjectMouseButton(0, true));
        if (c.releasedBeforeTheStep) {
            ASSERT_TRUE(dinput8::InjectMouseButton(0, false));
        }
        ts::core::Update();
        if (!c.releasedBeforeTheStep) {
            ASSERT_TRUE(dinput8::InjectMouseButton(0, false));
        }
        Frame(c.at.x, c.at.y);
        Frame(c.at.x, c.at.y);
        const std::string at = std::to_string(c.at.x) + "," + std::to_string(c.at.y);
        EXPECT_EQ(mEvents, (std::vector<std::string>{"press 0 " + at, "release 0 " + at})) << c.what;
    }
    mApplication.deleteManagers();
}
