// The mouse feed's decision over the engine's own mouse state: buttons and motion injected into
// the input layer, the pointer placed through the window layer's cursor source.

#include "SceneEngineFixture.h"

#include "core/RhCore.h"
#include "system/MouseFeed.h"

#include "core/TsCore_Ctrl.h"
#include "core/TsCore_Param.h"
#include "dinput8/TestHooks.h"
#include "win32/Cursor.h"
#include "win32/WindowTestHooks.h"

namespace {

POINT gPointer = {0, 0};

POINT Pointer(void*) {
    return gPointer;
}

class MouseFeedEngineTest : public SceneEngineTest {
protected:
    void SetUp() override {
        SceneEngineTest::SetUp();
        win32::SetCursorSource(Pointer, nullptr);
        ASSERT_TRUE(rh::core::Init(false));
        std::uintptr_t window = 0;
        ts::core::GetPointerParam(ts::core::PR_MAIN_WINDOW, &window);
        POINT origin = {0, 0};
        ASSERT_TRUE(ScreenToClient(reinterpret_cast<HWND>(window), &origin));
        mOrigin = {-origin.x, -origin.y};
    }
    void TearDown() override {
        win32::SetCursorSource(nullptr, nullptr);
        SceneEngineTest::TearDown();
    }
    // Places the pointer at client coordinates, runs a frame and decides its events, which the
    // cursor then takes on.
    int Frame(const int inX, const int inY, MouseFeedEvent (&oEvents)[kMouseFeedMaxEvents]) {
        gPointer = {mOrigin.x + inX, mOrigin.y + inY};
        EXPECT_TRUE(rh::core::Update());
        ts::ctrl::MouseState state;
        EXPECT_TRUE(ts::ctrl::GetMouse(1, &state));
        const int count = DecideMouseEvents(mCursor, state, ts::ctrl::IsCursorInClient(), oEvents);
        for (int i = 0; i < count; ++i) {
            if (oEvents[i].kind == MouseFeedEvent::MOVE) {
                mCursor.position = oEvents[i].position;
            } else {
                mCursor.pressed[oEvents[i].button] = oEvents[i].kind == MouseFeedEvent::PRESS;
            }
        }
        return count;
    }

    POINT mOrigin = {0, 0};
    MouseFeedCursor mCursor = {{false, false}, {0, 0}};
};

} // namespace

TEST_F(MouseFeedEngineTest, AClickInsideTheWindowAndThePointerLeavingIt) {
    MouseFeedEvent events[kMouseFeedMaxEvents];
    ASSERT_EQ(Frame(40, 30, events), 1);
    EXPECT_EQ(events[0].kind, MouseFeedEvent::MOVE);
    EXPECT_EQ(events[0].position, Point2i(40, 30));

    ASSERT_TRUE(dinput8::InjectMouseButton(0, true));
    ASSERT_TRUE(dinput8::InjectMouseMotion(3, 0));
    ASSERT_EQ(Frame(43, 30, events), 2);
    EXPECT_EQ(events[0].kind, MouseFeedEvent::MOVE);
    EXPECT_EQ(events[0].movement, Point2i(3, 0));
    EXPECT_EQ(events[1].kind, MouseFeedEvent::PRESS);
    EXPECT_EQ(events[1].button, 0);
    EXPECT_EQ(Frame(43, 30, events), 0) << "held and still";

    // Outside the window, even with the button let go: nothing.
    ASSERT_TRUE(dinput8::InjectMouseButton(0, false));
    EXPECT_EQ(Frame(-20, -20, events), 0);
    EXPECT_TRUE(mCursor.pressed[0]);
    EXPECT_EQ(mCursor.position, Point2i(43, 30));

    ASSERT_EQ(Frame(43, 30, events), 1);
    EXPECT_EQ(events[0].kind, MouseFeedEvent::RELEASE);
}
