// Framed windows: the frame around the client area, dragging by the title bar with the mouse
// capture, and modal windows that take every event.

#include "GuiFixture.h"

#include "gui/ContainerGS.h"
#include "gui/KeyEvent.h"
#include "gui/WindowExt.h"

#include <algorithm>

namespace {

constexpr int kFramedStyle = CGS_FIRST_FREE;

// Left 10, top 20, right 5, bottom 8.
class FrameGS : public ContainerGSInvisible {
public:
    FrameGS() { mMarginComponent = mMarginGraphics = Rect2i(10, 20, 5, 8); }
};

class WindowExtTest : public GuiTest {
protected:
    WindowExtTest() {
        mStyles->reserveStyles(kFramedStyle + 1);
        mStyles->setComponentGS(kFramedStyle, new FrameGS);
        // Under everything: notes the events that no window above consumed.
        auto* const below = new ProbeWindow("below", Rect2i(0, 0, 1024, 768), &mLog);
        mBelow = new KeyProbe("below", Rect2i(0, 0, 1024, 768), &mLog);
        below->addComponent(mBelow);
        below->open();
        mInterface->update();
        mLog.clear();
    }

    // Client area (100, 100, 200, 100): the window spans (100, 100)-(315, 228), its title bar
    // x 110 to 309, y 100 to 119.
    WindowExt* Open(const bool iMovable, const bool iModal = false) {
        auto* const window = new WindowExt(Rect2i(100, 100, 200, 100), iMovable, kFramedStyle, iModal, false);
        window->open();
        mInterface->update();
        mLog.clear();
        return window;
    }

    KeyProbe* mBelow = nullptr;
};

} // namespace

TEST_F(WindowExtTest, TheFrameGrowsAroundTheClientAreaAndItsTopBandIsTheTitleBar) {
    const WindowExt* const window = Open(true);
    EXPECT_EQ(window->getPosition(), Point2i(100, 100));
    EXPECT_EQ(window->getSize(), Point2i(215, 128));
    EXPECT_EQ(Point2i(window->getClientX(), window->getClientY()), Point2i(110, 120));
    EXPECT_EQ(window->getClientSize(), Point2i(200, 100));

    struct Case {
        Point2i point;
        bool inTitleBar;
    };
    const Case cases[] = {
        {{110, 100}, true},  {{309, 119}, true},  {{109, 110}, false},
        {{310, 110}, false}, {{150, 120}, false}, {{150, 99}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(window->isInTitleBar(c.point), c.inTitleBar) << c.point.x << ", " << c.point.y;
    }
}

TEST_F(WindowExtTest, ATitleBarDragFollowsTheCursorUntilTheRelease) {
    WindowExt* const window = Open(true);
    auto* const child = new ProbeComponent("child", Rect2i(5, 5, 10, 10), &mLog);
    window->addComponent(child);
    Move(150, 110);
    Press();
    EXPECT_EQ(mInterface->getMouseReceiver(), window);
    Move(200, 150);
    EXPECT_EQ(window->getPosition(), Point2i(150, 140)) << "the grab offset is kept";
    EXPECT_EQ(child->getPosition(), Point2i(165, 165));
    Move(40, 30);
    EXPECT_EQ(window->getPosition(), Point2i(-10, 20));
    Release();
    EXPECT_EQ(mInterface->getMouseReceiver(), nullptr);
    for (const char* const event : {"below:move", "below:press", "below:release"}) {
        EXPECT_EQ(std::count(mLog.begin(), mLog.end(), event), 0) << event << " went through the window";
    }
    Move(300, 300);
    EXPECT_EQ(window->getPosition(), Point2i(-10, 20));
}

TEST_F(WindowExtTest, PressesThatStartNoDragAreStillConsumedOverTheWindow) {
    struct Case {
        const char* name;
        bool movable;
        Point2i at;
        int button;
        int cursor;
    };
    const Case cases[] = {
        {"in the client area", true, {150, 150}, 0, 0},
        {"in the left margin's corner", true, {105, 110}, 0, 0},
        {"with the right button", true, {150, 110}, 1, 0},
        {"of another cursor", true, {150, 110}, 0, 1},
        {"on a window that cannot move", false, {150, 110}, 0, 0},
    };
    for (const Case& c : cases) {
        WindowExt* const window = Open(c.movable);
        Move(c.at.x, c.at.y, c.cursor);
        mInterface->onMouseEvent(MouseEvent(c.button, false, c.cursor));
        EXPECT_EQ(mInterface->getMouseReceiver(), nullptr) << c.name;
        Move(c.at.x + 50, c.at.y + 50, c.cursor);
        EXPECT_EQ(window->getPosition(), Point2i(100, 100)) << c.name;
        mInterface->onMouseEvent(MouseEvent(c.button, c.cursor));
        window->close();
        mInterface->update();
        EXPECT_EQ(std::count(mLog.begin(), mLog.end(), "below:press"), 0) << c.name;
        mLog.clear();
    }
    // Outside a non-modal window the press goes on down.
    Open(true);
    Move(500, 500);
    Press();
    EXPECT_EQ(std::count(mLog.begin(), mLog.end(), "below:press"), 1);
}

TEST_F(WindowExtTest, LosingTheCaptureEndsTheDrag) {
    WindowExt* const window = Open(true);
    Move(150, 110);
    Press();
    Move(160, 110);
    ASSERT_EQ(window->getPosition(), Point2i(110, 100));
    mInterface->setMouseReceiver(mBelow);
    mInterface->removeMouseReceiver(mBelow);
    Move(260, 210);
    EXPECT_EQ(window->getPosition(), Point2i(110, 100));
    Release();
    Move(300, 300);
    EXPECT_EQ(window->getPosition(), Point2i(110, 100));
}

TEST_F(WindowExtTest, AModalWindowTakesEveryMouseAndKeyEventWhileVisible) {
    WindowExt* const modal = Open(false, true);
    EXPECT_TRUE(modal->isModal());
    Move(900, 700);
    Press();
    Release();
    mInterface->onKeyEvent(KeyEvent(1, "a", 0));
    EXPECT_EQ(mLog, CallLog{}) << "nothing reaches the window below";

    modal->setVisible(false);
    Press();
    EXPECT_EQ(mLog, CallLog{"below:press"}) << "hidden, it is not hit";
    modal->close();
    mInterface->update();

    // A window that is not modal lets keys its children refuse go on.
    mLog.clear();
    Open(false, false);
    mInterface->onKeyEvent(KeyEvent(1, "a", 0));
    EXPECT_EQ(mLog, CallLog{"below:key"});
}
