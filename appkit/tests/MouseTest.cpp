#include "input/Mouse.h"

#include "AssertCatcher.h"
#include "FakeClock.h"
#include "TestApplication.h"
#include "input/InputManager.h"
#include "input/MouseEvent.h"

#include <gtest/gtest.h>

namespace {

// One step of a double-click sequence: at a time, a press or release of a button of a cursor, or
// a move of a cursor to a position.
struct Step {
    std::int64_t at;
    enum { PRESS, RELEASE, MOVE } what;
    int button;
    int cursor;
    Point2i position;
    bool doubleClick; // expected, for presses and releases
};

Step Press(const std::int64_t iAt, const bool iDoubleClick, const int iButton = 0, const int iCursor = 0) {
    return {iAt, Step::PRESS, iButton, iCursor, {}, iDoubleClick};
}

Step Release(const std::int64_t iAt, const int iButton = 0) {
    return {iAt, Step::RELEASE, iButton, 0, {}, false};
}

Step Move(const std::int64_t iAt, const Point2i& iPosition, const int iCursor = 0) {
    return {iAt, Step::MOVE, 0, iCursor, iPosition, false};
}

struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

} // namespace

TEST(MouseTest, DoubleClicks) {
    const Sequence sequences[] = {
        {"499 ms", {Press(1000, false), Release(1100), Press(1499, true)}},
        {"500 ms", {Press(1000, false), Press(1500, true), Press(1600, false)}},
        {"501 ms", {Press(1000, false), Press(1501, false), Press(1600, false)}},
        {"a third press starts a new pair",
         {Press(1000, false), Press(1100, true), Press(1200, false), Press(1300, true)}},
        {"another button between",
         {Press(1000, false), Press(1100, false, 1), Press(1200, true), Press(1300, true, 1)}},
        {"another cursor", {Press(1000, false), Press(1100, false, 0, 1), Press(1200, true)}},
        {"a move cancels", {Press(1000, false), Move(1050, {1, 0}), Press(1100, false), Press(1200, true)}},
        {"a move of another cursor does not", {Press(1000, false), Move(1050, {1, 0}, 2), Press(1100, true)}},
        {"a move to the same place does not", {Press(1000, false), Move(1050, {0, 0}), Press(1100, true)}},
    };
    for (const Sequence& sequence : sequences) {
        FakeClock clock;
        Mouse mouse;
        for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
            const Step& step = sequence.steps[i];
            clock.AtMilliseconds(step.at);
            if (step.what == Step::MOVE) {
                mouse.setPosition(step.position, step.cursor);
                continue;
            }
            bool doubleClick = !step.doubleClick;
            mouse.setButtonState(step.button, step.what == Step::PRESS, doubleClick, step.cursor);
            EXPECT_EQ(doubleClick, step.doubleClick) << sequence.name << ", step " << i;
            EXPECT_EQ(mouse.getButtonState(step.button, step.cursor), step.what == Step::PRESS ? 1 : 0);
        }
    }
}

TEST(MouseTest, PositionsAndButtonsBelongToTheirCursor) {
    Mouse mouse;
    mouse.setPosition({30, 40}, 3);
    bool doubleClick = false;
    mouse.setButtonState(2, true, doubleClick, 1);
    EXPECT_EQ(mouse.getCursor(3).mPosition, Point2i(30, 40));
    EXPECT_EQ(mouse.getCursor(0).mPosition, Point2i(0, 0));
    EXPECT_EQ(mouse.getButtonState(2, 1), 1);
    EXPECT_EQ(mouse.getButtonState(2, 0), 0);
    EXPECT_EQ(AssertionOf([&] { mouse.getCursor(4); }), "iCursor >= 0 && iCursor < kMouseCursorCount");
    EXPECT_EQ(AssertionOf([&] { mouse.getButtonState(3, 0); }), "iButton >= 0 && iButton < kMouseButtonCount");
}

TEST(MouseTest, CursorVisibility) {
    Mouse mouse;
    const auto shown = [&] {
        std::string flags;
        for (int i = 0; i < kMouseCursorCount; ++i) {
            flags += mouse.getCursor(i).mShown != 0 ? '1' : '0';
        }
        return flags;
    };
    EXPECT_EQ(shown(), "1111");
    mouse.setCursorVisible(false, -1);
    EXPECT_EQ(shown(), "0000");
    mouse.setCursorVisible(true, 2);
    EXPECT_EQ(shown(), "0010");
}

TEST(MouseEventTest, EachFormCarriesItsPayload) {
    TestApplication application;
    InputManager* const input = new InputManager;
    application.setManager(input);
    input->getMouse().setPosition({7, 8}, 1);

    const MouseEvent move(Point2i(-2, 3), 1);
    EXPECT_EQ(move.getType(), MOUSEEVENT_MOVE);
    EXPECT_EQ(move.getCursorIndex(), 1);
    EXPECT_EQ(move.getDelta(), Point2i(-2, 3));
    EXPECT_EQ(move.getCursor().mPosition, Point2i(7, 8)) << "the application's mouse";

    const MouseEvent press(1, true, 0);
    EXPECT_EQ(press.getType(), MOUSEEVENT_BUTTON_PRESSED);
    EXPECT_EQ(press.getButtonPressed(), 1);
    EXPECT_TRUE(press.isDoubleClick());

    const MouseEvent release(0, 2);
    EXPECT_EQ(release.getType(), MOUSEEVENT_BUTTON_RELEASED);
    EXPECT_EQ(release.getButtonReleased(), 0);
    EXPECT_EQ(release.getCursorIndex(), 2);
    EXPECT_FALSE(release.isDoubleClick());

    const MouseEvent wheel = MouseEvent::wheel(-240, 3);
    EXPECT_EQ(wheel.getType(), MOUSEEVENT_WHEEL);
    EXPECT_EQ(wheel.getWheelDelta(), -240);
    EXPECT_EQ(wheel.getCursorIndex(), 3);
}

TEST(MouseEventTest, EachTypedAccessorServesOnlyItsOwnType) {
    TestApplication application;
    application.setManager(new InputManager);
    const MouseEvent events[] = {MouseEvent(Point2i(1, 1), 0), MouseEvent(0, false, 0), MouseEvent(0, 0),
                                 MouseEvent::wheel(120, 0)};
    const struct {
        const char* name;
        MouseEventType type;
        void (*read)(const MouseEvent&);
        const char* assertion;
    } accessors[] = {
        {"getMove", MOUSEEVENT_MOVE, [](const MouseEvent& e) { e.getMove(); }, "mType == MOUSEEVENT_MOVE"},
        {"getButtonPressed", MOUSEEVENT_BUTTON_PRESSED, [](const MouseEvent& e) { e.getButtonPressed(); },
         "mType == MOUSEEVENT_BUTTON_PRESSED"},
        {"getButtonReleased", MOUSEEVENT_BUTTON_RELEASED, [](const MouseEvent& e) { e.getButtonReleased(); },
         "mType == MOUSEEVENT_BUTTON_RELEASED"},
        {"getWheelDelta", MOUSEEVENT_WHEEL, [](const MouseEvent& e) { e.getWheelDelta(); },
         "mType == MOUSEEVENT_WHEEL"},
    };
    for (const auto& accessor : accessors) {
        for (const MouseEvent& event : events) {
            EXPECT_EQ(AssertionOf([&] { accessor.read(event); }),
                      event.getType() == accessor.type ? "" : accessor.assertion)
                << accessor.name << " of an event of type " << event.getType();
        }
    }
}

TEST(MouseEventTest, NeedsTheApplicationsInputManager) {
    TestApplication application;
    EXPECT_EQ(AssertionOf([] { MouseEvent(0, 0); }), "(InputManager*)mManagers[MANAGER_INPUT]");
}
