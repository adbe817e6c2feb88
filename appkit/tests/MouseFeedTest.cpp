#include "system/MouseFeed.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Feeds the device states one after the other into a cursor that takes each event as the mouse
// would, and writes the events down as "press 0", "release 1", "move x,y by dx,dy".
std::vector<std::string> Feed(const std::vector<std::pair<ts::ctrl::MouseState, bool>>& states) {
    MouseFeedCursor cursor = {{false, false}, {0, 0}};
    std::vector<std::string> log;
    for (const auto& [state, over] : states) {
        MouseFeedEvent events[kMouseFeedMaxEvents];
        const int count = DecideMouseEvents(cursor, state, over, events);
        for (int i = 0; i < count; ++i) {
            const MouseFeedEvent& event = events[i];
            switch (event.kind) {
            case MouseFeedEvent::PRESS:
            case MouseFeedEvent::RELEASE:
                cursor.pressed[event.button] = event.kind == MouseFeedEvent::PRESS;
                log.push_back((event.kind == MouseFeedEvent::PRESS ? "press " : "release ") +
                              std::to_string(event.button));
                break;
            case MouseFeedEvent::MOVE:
                cursor.position = event.position;
                log.push_back("move " + std::to_string(event.position.x) + "," + std::to_string(event.position.y) +
                              " by " + std::to_string(event.movement.x) + "," + std::to_string(event.movement.y));
                break;
            }
        }
        log.push_back("|");
    }
    return log;
}

ts::ctrl::MouseState At(const int x, const int y, const std::uint32_t buttons = 0) {
    ts::ctrl::MouseState state = {};
    state.x = x;
    state.y = y;
    state.buttons = buttons;
    return state;
}

} // namespace

TEST(MouseFeedTest, HeldButtonsGiveOnePressAndOneRelease) {
    const std::vector<std::string> expected = {"move 10,20 by 10,20", "|",         "press 0", "|", "|", "press 1", "|",
                                               "release 0",           "release 1", "|",       "|"};
    EXPECT_EQ(Feed({{At(10, 20), true},
                    {At(10, 20, 1), true},
                    {At(10, 20, 1), true},
                    {At(10, 20, 3), true},
                    {At(10, 20, 0), true},
                    {At(10, 20, 0), true}}),
              expected);
}

// One reading of the device gives one position for its buttons: a press comes after the move, at
// the new position, and a release (often of a quick click latched at the previous reading) before
// it, where the pointer was.
TEST(MouseFeedTest, ThePressFollowsTheMoveAndTheReleaseComesBeforeIt) {
    const std::vector<std::string> expected = {"move 5,6 by 5,6", "press 0", "|", "release 0", "move 4,6 by -1,0",
                                               "press 1", "|", "release 1", "|"};
    EXPECT_EQ(Feed({{At(5, 6, 1 | 4), true}, {At(4, 6, 2 | 8), true}, {At(4, 6), true}}), expected);
}

// Outside the window the device reports an all-zero state: no release, no jump to (0, 0).
TEST(MouseFeedTest, APointerOutsideTheWindowChangesNothing) {
    const std::vector<std::string> expected = {"move 30,40 by 30,40", "press 0", "|", "|", "|", "release 0", "|"};
    EXPECT_EQ(Feed({{At(30, 40, 1), true}, {At(0, 0), false}, {At(0, 0), false}, {At(30, 40), true}}), expected);
}
