// The players' cursors: the local one follows the mouse, the others glide towards their targets.

#include "front/QD_Cursor.h"
#include "front/QD_CursorManager.h"

#include "FrontFixture.h"

#include "gui/ButtonG.h"

#include <string>
#include <vector>

namespace {

// Drives the one cursor manager of the process through a window and a simulated mouse, and reads
// back where each cursor stands. A mouse move does two jobs at once: it puts the selected cursor
// two pixels right of and below the mouse, and it steps the others one pixel per axis towards
// their targets. The tests therefore use mouse moves as frames. Cursors, remembered places,
// container and selection live in the singleton and would carry over from test to test, so the
// teardown resets them.
class CursorManagerTest : public FrontTest {
protected:
    void TearDown() override {
        // Removal comes first because it leaves places behind for recreate_cursor, which would
        // otherwise outlast forget_places. It also needs the container still set, since attached
        // cursors are deleted through it.
        mCursors.remove_cursors();
        mCursors.forget_places();
        mCursors.set_container(nullptr);
        // Tests that glide cursor 1 or 2 rely on index 0 being the selected one.
        mCursors.select(0);
        FrontTest::TearDown();
    }

    // Moves the mouse as the pointing device does and lets the cursors follow.
    void Follow(const int iX, const int iY) {
        // The position is set before the notification, so that the mouse and the coordinates
        // passed on agree.
        mInput->getMouse().setPosition({iX, iY}, 0);
        mCursors.on_mouse_move(iX, iY);
    }
    static std::string At(const QD_Cursor* const iCursor) {
        return std::to_string(iCursor->getX()) + "," + std::to_string(iCursor->getY());
    }

    QD_CursorManager& mCursors = QD_CursorManager::getInstance();
};

} // namespace

TEST_F(CursorManagerTest, ACreatedCursorIsTheDisabledPlayersButtonNotYetAttached) {
    mCursors.set_container(mWindow);
    for (int i = 0; i < 4; ++i) {
        mCursors.create_cursor(i);
        QD_Cursor* const cursor = mCursors.getCursor(i);
        ASSERT_NE(cursor, nullptr);
        // Each index starts one cursor width further right: index 3 stands at 240,0.
        EXPECT_EQ(At(cursor), std::to_string(i * 80) + ",0");
        EXPECT_EQ(cursor->getSize(), Point2i(80, 80));
        EXPECT_EQ(cursor->getState(), BUTTON_STATE_DISABLED) << "it takes no clicks";
        EXPECT_EQ(cursor->getButtonG()->getStyle(), mStyles->getButtonGS(57 + i));
        EXPECT_EQ(cursor->getParent(), nullptr);
        mCursors.create_cursor(i);
        EXPECT_EQ(mCursors.getCursor(i), cursor) << "an existing cursor is kept";
    }
    EXPECT_EQ(mCursors.getCursor(4), nullptr);
    EXPECT_EQ(mCursors.getCursor(-1), nullptr);
}

TEST_F(CursorManagerTest, CursorsAreAttachedOnceAndDeletedThroughTheirContainer) {
    mCursors.create_cursor(0);
    mCursors.create_cursor(2);
    mCursors.show_cursors();
    EXPECT_EQ(mCursors.getCursor(0)->getParent(), nullptr) << "no container yet";

    mCursors.set_container(mWindow);
    mCursors.show_cursors();
    mCursors.show_cursors();
    // No cursor 1 exists, so attaching it adds nothing and the count stays at two.
    mCursors.attach_cursor(1);
    EXPECT_EQ(mWindow->getComponentCount(), 2) << "each cursor once";
    EXPECT_EQ(mCursors.getCursor(2)->getParent(), mWindow);

    mCursors.delete_cursor(2);
    // Deleting an index without a cursor is harmless.
    mCursors.delete_cursor(3);
    EXPECT_EQ(mCursors.getCursor(2), nullptr);
    EXPECT_EQ(mWindow->getComponentCount(), 1);

    // One cursor attached, one not; both go.
    mCursors.create_cursor(3);
    mCursors.remove_cursors();
    EXPECT_EQ(mWindow->getComponentCount(), 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(mCursors.getCursor(i), nullptr);
    }
}

TEST_F(CursorManagerTest, CursorsDeletedByTheirWindowAreForgottenAndMadeAgain) {
    mCursors.set_container(mWindow);
    mCursors.create_cursor(0);
    mCursors.create_cursor(1);
    mCursors.show_cursors();
    mWindow->deleteAllComponents();
    // The window has already deleted the cursors, so the manager must drop its pointers without
    // deleting again.
    mCursors.forget_cursors();
    EXPECT_EQ(mCursors.getCursor(0), nullptr);
    // A move right after forgetting would step freed cursors if a pointer had been kept.
    Follow(10, 10);

    auto* const inGame = new ProbeWindow("g", Rect2i(0, 0, 640, 480), &mLog);
    Windows()->addComponent(inGame);
    mCursors.set_container(inGame);
    mCursors.create_cursor(1);
    mCursors.show_cursors();
    EXPECT_EQ(inGame->getComponentCount(), 1);
}

// A player's cursor carries over from the lobby's window to the match's: it stands and glides on
// where the one deleted with the lobby stood; a cursor made fresh starts in its corner.
TEST_F(CursorManagerTest, ACursorMadeAgainTakesUpWhereTheDeletedOneStoodAndGlided) {
    mCursors.set_container(mWindow);
    for (const int index : {1, 2}) {
        mCursors.create_cursor(index);
    }
    mCursors.getCursor(1)->setPosition(50, 60, true);
    mCursors.getCursor(1)->setTarget({55, 60});
    // This one step takes cursor 1 from 50 to 51. Cursor 2 is placed only afterwards, so its
    // position is exactly the one given.
    Follow(300, 300);
    mCursors.getCursor(2)->setPosition(70, 10, true);
    mCursors.show_cursors();
    mCursors.remove_cursors();

    mCursors.recreate_cursor(1);
    mCursors.recreate_cursor(2);
    mCursors.recreate_cursor(3);
    EXPECT_EQ(At(mCursors.getCursor(1)), "51,60");
    EXPECT_EQ(At(mCursors.getCursor(2)), "70,10");
    EXPECT_EQ(At(mCursors.getCursor(3)), "240,0") << "none of that index before";
    Follow(300, 300);
    EXPECT_EQ(At(mCursors.getCursor(1)), "52,60") << "on towards the deleted one's target";
    EXPECT_EQ(At(mCursors.getCursor(2)), "70,10") << "arrived: it stays put";
    mCursors.recreate_cursor(1);
    EXPECT_EQ(At(mCursors.getCursor(1)), "52,60") << "an existing cursor is kept";
    mCursors.remove_cursors();
    // Unlike recreate_cursor, create_cursor ignores the remembered place: index 1 starts at 80,0
    // again.
    mCursors.create_cursor(1);
    EXPECT_EQ(At(mCursors.getCursor(1)), "80,0") << "a fresh cursor in its corner";
}

TEST_F(CursorManagerTest, ARemoteCursorGlidesOnePixelPerAxisAndFrame) {
    mCursors.create_cursor(1);
    QD_Cursor* const cursor = mCursors.getCursor(1);
    cursor->setPosition(0, 0, true);
    cursor->setTarget({3, 1});
    std::vector<std::string> path;
    // The third step reaches 3,1, yet the fourth pass still begins as not arrived, because only a
    // step that starts on the target sets the flag.
    for (int frame = 0; frame < 4; ++frame) {
        EXPECT_FALSE(cursor->has_arrived()) << frame;
        Follow(300, 300);
        path.push_back(At(cursor));
    }
    EXPECT_EQ(path, (std::vector<std::string>{"1,1", "2,1", "3,1", "3,1"}));
    EXPECT_TRUE(cursor->has_arrived()) << "set by the step that finds it on its target";

    // Leftwards and upwards, retargeted half-way: it goes on from where it stands.
    cursor->setTarget({0, 0});
    Follow(300, 300);
    // Two steps from 3,1 towards 0,0: 2,0 and then 1,0, as y has already reached its target.
    Follow(300, 300);
    EXPECT_EQ(At(cursor), "1,0");
    cursor->setTarget({1, 3});
    Follow(300, 300);
    EXPECT_EQ(At(cursor), "1,1");
}

TEST_F(CursorManagerTest, TheLocalCursorSitsBesideTheMouseAndSwitchesOnSelect) {
    mCursors.create_cursor(0);
    mCursors.create_cursor(1);
    QD_Cursor* const first = mCursors.getCursor(0);
    QD_Cursor* const second = mCursors.getCursor(1);
    second->setTarget({100, 0});
    mInput->getMouse().setPosition({200, 150}, 0);
    // Selecting also steps the other cursors: the second goes from 80 to 81 here and to 82 with
    // the move below.
    mCursors.select(0);
    EXPECT_EQ(At(first), "202,152") << "at once";
    Follow(50, 60);
    EXPECT_EQ(At(first), "52,62") << "never stepped";
    EXPECT_EQ(At(second), "82,0") << "stepped once per move, on the x axis only";

    mCursors.select(1);
    EXPECT_EQ(mCursors.get_selected(), 1);
    EXPECT_EQ(At(second), "52,62") << "the new local cursor jumps to the mouse";
    Follow(400, 400);
    EXPECT_EQ(At(first), "52,62") << "arrived long ago: it stays put";
    EXPECT_EQ(At(second), "402,402");
}

TEST_F(CursorManagerTest, TheLobbyReadsAndMovesTheCursorsThroughItsInterface) {
    QD_PlayerCursors& lobby = mCursors;
    std::uint16_t x = 7;
    std::uint16_t y = 8;
    EXPECT_FALSE(lobby.get_selected_position(x, y));
    EXPECT_EQ(x, 7);
    // A target for an index without a cursor is accepted and has no one to move.
    lobby.set_target(2, 5, 5);

    mCursors.create_cursor(0);
    mCursors.create_cursor(2);
    lobby.select(0);
    Follow(30, 40);
    ASSERT_TRUE(lobby.get_selected_position(x, y));
    EXPECT_EQ(x, 32);
    EXPECT_EQ(y, 42);
    mCursors.getCursor(2)->setPosition(0, 0, true);
    lobby.set_target(2, 5, 0);
    // The mouse stays where it was, yet the call still counts as a frame and moves cursor 2 by one
    // pixel.
    Follow(30, 40);
    EXPECT_EQ(At(mCursors.getCursor(2)), "1,0");
}
