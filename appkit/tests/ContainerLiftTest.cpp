// Scrolling lists: the scroll range, the lift and the items moving together, selection by click
// and keys with the highlight, and centring the selection.

#include "AssertCatcher.h"
#include "WidgetFixture.h"

#include "gui/CheckBox.h"
#include "gui/CheckBoxGS.h"
#include "gui/ContainerLift.h"
#include "gui/ContainerLiftGS.h"
#include "gui/KeyEvent.h"
#include "gui/Label.h"
#include "gui/Lift.h"
#include "gui/LiftGS.h"
#include "gui/TextEdit.h"
#include "gui/TextEditGS.h"
#include "input/KeyCode.h"

namespace {

// Given to each list as its selection sound. The tests look for this number in mSound->mPlayed, so
// it has to differ from whatever else could be played there.
constexpr int kSound = 4;
constexpr int kCheckBoxStyle = CGS_FIRST_FREE;

class ContainerLiftTest : public WidgetTest {
protected:
    // Registers the styles that the lists and their items name by index, then builds the skin. The
    // container style refers to CGS_LIFT_DEFAULT, so both have to be registered for a list to get
    // its lift.
    void SetUp() override {
        WidgetTest::SetUp();
        mStyles->setComponentGS(CGS_LIFT_DEFAULT,
                                new LiftGSStretched("", "lift%s.png", CGS_BUTTON_INVISIBLE, CGS_BUTTON_INVISIBLE,
                                                    CGS_BUTTON_INVISIBLE, CGS_BUTTON_INVISIBLE));
        mStyles->setComponentGS(CGS_CONTAINER_LIFT, new ContainerLiftGS(CGS_CONTAINER_INVISIBLE, CGS_LIFT_DEFAULT));
        // The slots count from 0, so making index kCheckBoxStyle usable takes kCheckBoxStyle + 1
        // of them.
        mStyles->reserveStyles(kCheckBoxStyle + 1);
        mStyles->setComponentGS(kCheckBoxStyle, new CheckBoxGSSimple("CGS_CHECKBOX", "checkBox%s.png", 0, true));
        mStyles->setComponentGS(CGS_TEXT_EDIT, new TextEditGS(CGS_CONTAINER_INVISIBLE));
        MakeSkin();
    }
    // At (50, 50), items 168 wide and 95 high, the lift at x 218; iCount items of 30.
    ContainerLift* ShowList(const int iCount) {
        // Of the 200 pixels across, 32 go to the lift and 168 stay for the items, hence the lift
        // at 50 + 168 = 218. The height of 95 is deliberately no multiple of the scroll step of
        // 10, which shows how the range is rounded.
        auto* const list = new ContainerLift(Rect2i(50, 50, 200, 95), CGS_CONTAINER_INVISIBLE, kSound);
        // The callback gets the counter through its untyped argument. The counter is a member of
        // the fixture, so it outlives the test body.
        list->getCallback().set([](Component*, void* const iCalls) { ++*static_cast<int*>(iCalls); }, &mCalls);
        for (int i = 0; i < iCount; ++i) {
            // The items all ask for (0, 0). The list stacks them itself, item i at y 50 + 30 * i
            // less the scroll.
            list->addItem(new ProbeComponent("item", Rect2i(0, 0, 100, 30), &mLog));
        }
        Show(list);
        return list;
    }
    // Returns the list's own answer: 1 when it took the key, 0 when it left it.
    static int Key(ContainerLift& iList, const int iKey) { return iList.onKeyEvent(KeyEvent(iKey, "", 0)); }

    int mCalls = 0;
};

} // namespace

TEST_F(ContainerLiftTest, TheScrollRangeEndsOnAWholeStepOfTheView) {
    ContainerLift* const list = ShowList(10);
    // Ten items of 30 make 300. The view of 95 counts as 90, the whole steps of 10 that fit in it,
    // so the last position is 210 and not 205.
    EXPECT_EQ(list->getScrollMax(), 300 - 90);
    EXPECT_EQ(list->getLift()->getStep(), 10);
    EXPECT_EQ(list->getLift()->getRect().x, 218);

    ContainerLift* const few = ShowList(2);
    // Two items take 60 of the 90 pixels counted, so the range is 0 and does not go negative.
    EXPECT_EQ(few->getScrollMax(), 0);
    const Lift* const lift = few->getLift();
    EXPECT_GE(lift->getCaretLength(), lift->getTrackRect().h) << "the caret fills the track";
}

TEST_F(ContainerLiftTest, ItemsFollowTheScrollAndTheLift) {
    ContainerLift* const list = ShowList(10);
    list->setScroll(40);
    EXPECT_EQ(list->getItem(0)->getY(), 50 - 40);
    EXPECT_EQ(list->getItem(2)->getY(), 50 + 60 - 40);
    EXPECT_EQ(list->getLift()->getValue(), 40);
    // The lift's down arrow at the bottom of its 95 pixels.
    Click(230, 140);
    // The click is at x 230, within the lift's 218 to 250, and moves the scroll by one step of 10,
    // from 40 to 50.
    EXPECT_EQ(list->getScroll(), 50);
    EXPECT_EQ(list->getItem(0)->getY(), 0);
    list->scrollToPercent(100);
    EXPECT_EQ(list->getScroll(), 210);
    // 211 is one past the end. setScroll asserts on it, whereas the wheel in the next test is held
    // to the range.
    EXPECT_EQ(AssertionOf([&] { list->setScroll(211); }), "iScroll >= 0 && iScroll <= getScrollMax()");
}

TEST_F(ContainerLiftTest, TheWheelScrollsAStepANotchWithinTheRange) {
    ContainerLift* const list = ShowList(10);
    const struct {
        int delta;
        int scroll;
    } turns[] = {{-120, 10}, {-360, 40}, {120, 30}, {60, 25}, {600, 0}, {-6000, 210}, {-120, 210}, {120, 200}};
    // The turns add up, each starting from the scroll the last one left. 120 is a notch and a
    // notch is a step of 10, with negative turns going down: -360 takes 10 to 40, and the half
    // notch of 60 takes 30 to 25. 600 would give -25 and stops at 0, -6000 would give 500 and
    // stops at 210.
    for (const auto& turn : turns) {
        // The event counts as handled even when the list is already at its end, as with the second
        // -120 at 210.
        EXPECT_EQ(list->onMouseEvent(MouseEvent::wheel(turn.delta, 0)), 1) << turn.delta;
        EXPECT_EQ(list->getScroll(), turn.scroll) << turn.delta;
        EXPECT_EQ(list->getLift()->getValue(), turn.scroll);
        EXPECT_EQ(list->getItem(0)->getY(), 50 - turn.scroll);
    }
    EXPECT_EQ(mCalls, 0) << "scrolling selects nothing";
}

TEST_F(ContainerLiftTest, AClickSelectsAndHighlightsTheItem) {
    ContainerLift* const list = ShowList(10);
    // y 115 falls in item 2, which covers 110 to 139 while the scroll is 0.
    Click(60, 50 + 2 * 30 + 5);
    EXPECT_EQ(list->getSelected(), 2);
    EXPECT_EQ(mCalls, 1);
    EXPECT_EQ(mSound->mPlayed, std::vector<int>{kSound});
    const Image2D* const highlight = list->getHighlight();
    EXPECT_EQ(PictureOf(highlight), "containerLiftSelection.png");
    // The top of item 2: 50 + 2 * 30.
    EXPECT_EQ(highlight->getY(), 110.0f);
    EXPECT_EQ(highlight->getWidth(), 168.0f) << "the width of the items' area";
    list->setScroll(20);
    EXPECT_EQ(highlight->getY(), 90.0f) << "the highlight follows its item";
    list->setSelected(2);
    EXPECT_EQ(mCalls, 2) << "reported again for the same index";

    list->setSelectable(false);
    // Index 2 is selected already. Setting it again is what takes the highlight's picture away.
    list->setSelected(2);
    EXPECT_EQ(PictureOf(highlight), "") << "not shown when not selectable";
    // With the scroll still at 20, y 55 is 25 pixels into the content and so on item 0. The
    // selection staying at 2 shows that the click was ignored.
    Click(60, 50 + 5);
    EXPECT_EQ(list->getSelected(), 2);
    list->clearItems();
    // Clearing the items also drops the selection, so no index is left pointing at a deleted item.
    EXPECT_EQ(list->getSelected(), -1);
    EXPECT_EQ(list->getScrollMax(), 0);
}

TEST_F(ContainerLiftTest, KeysMoveTheSelectionAndCentreItWhenOutOfView) {
    ContainerLift* const list = ShowList(10);
    EXPECT_EQ(Key(*list, KEY_DOWN), 0) << "keyboard navigation is off";
    list->setKeyboardNavigation(true);
    // The first KEY_DOWN goes from no selection to item 0. Item 2 ends at 90, inside the 95
    // visible, so nothing scrolls. Item 3 ends at 120 and is centred: 90 + 15 - 47 = 58, with 47
    // being half of 95 rounded down. For item 9 the same sum gives 238, held to 210, and for item
    // 0 it gives -32, held to 0. Item 8 starts at 240, in view at scroll 210, so KEY_UP leaves the
    // scroll alone.
    const struct {
        int key;
        int selected;
        int scroll;
    } steps[] = {
        {KEY_DOWN, 0, 0},  {KEY_UP, 0, 0},     {KEY_DOWN, 1, 0}, {KEY_DOWN, 2, 0}, {KEY_DOWN, 3, 58},
        {KEY_END, 9, 210}, {KEY_DOWN, 9, 210}, {KEY_UP, 8, 210}, {KEY_HOME, 0, 0},
    };
    for (const auto& step : steps) {
        // Navigation keys are taken even at the ends, where the selection cannot move.
        EXPECT_EQ(Key(*list, step.key), 1);
        EXPECT_EQ(list->getSelected(), step.selected) << step.key;
        EXPECT_EQ(list->getScroll(), step.scroll) << step.key << " to " << step.selected;
    }
    EXPECT_EQ(Key(*list, KEY_A), 0);
    // Nine keys were taken, but KEY_UP at item 0 and KEY_DOWN at item 9 changed nothing, which
    // leaves seven sounds.
    EXPECT_EQ(mSound->mPlayed.size(), 7u) << "a key that moves nothing plays nothing";
}

TEST_F(ContainerLiftTest, AShorterRangeMovesTheItemsWithTheScroll) {
    ContainerLift* const list = ShowList(10);
    list->setScroll(210);
    list->setScrollStep(95);
    // A step of 95 fits once in the view, so all 95 pixels count and the range shrinks to 300 - 95
    // = 205. The scroll of 210 is then out of range and is pulled back, and the items have to move
    // with it.
    EXPECT_EQ(list->getScrollMax(), 205);
    EXPECT_EQ(list->getScroll(), 205);
    EXPECT_EQ(list->getItem(0)->getY(), 50 - 205);
    EXPECT_EQ(AssertionOf([&] { list->setScrollStep(0); }), "iStep >= 1");
    // -1 is accepted, as it stands for no selection. 10 is one past the last of the ten items.
    EXPECT_EQ(AssertionOf([&] { list->setSelected(10); }), "iIndex >= -1 && iIndex < (int)getItemCount()");
}

TEST_F(ContainerLiftTest, ItemsOfEveryKindAreCutToTheListWhenScrolled) {
    auto* const list = new ContainerLift(Rect2i(50, 50, 200, 95), CGS_CONTAINER_INVISIBLE, kSound);
    list->addItem(new CheckBox(Rect2i(0, 0, 20, 30), kCheckBoxStyle));
    list->addItem(new Lift(Rect2i(0, 0, 100, 30), LIFT_HORIZONTAL, CGS_LIFT_DEFAULT));
    list->addItem(new TextEdit(Rect2i(0, 0, 100, 30), "abc", 10, gColorBlack, nullptr, 0, CGS_TEXT_EDIT));
    // The five probes bring the content to 240 and the range to 150, so that a scroll of 120 is
    // allowed and carries the first three items out above the list.
    for (int i = 0; i < 5; ++i) {
        list->addItem(new ProbeComponent("item", Rect2i(0, 0, 100, 30), &mLog));
    }
    Show(list);
    // Each item in view, half in view, then wholly above it.
    for (const int scroll : {0, 15, 30, 45, 60, 75, 90, 120}) {
        list->setScroll(scroll);
        // Drops what earlier renders recorded, so that the vertices checked below all belong to
        // this scroll.
        mEngine->clearRecording();
        ASSERT_EQ(list->render(), ERROR_OK);
        int drawn = 0;
        for (const Record2D& record : mEngine->getRecording()) {
            if (record.kind != RECORD2D_IMAGE_DRAWN) {
                continue;
            }
            ++drawn;
            for (const Vertex2D& vertex : record.vertices) {
                // The list covers y 50 to 50 + 95 = 145, and no image may reach past either edge.
                EXPECT_GE(vertex.y, 50.0f) << "scrolled by " << scroll;
                EXPECT_LE(vertex.y, 145.0f) << "scrolled by " << scroll;
            }
        }
        // Without this the test would pass when nothing was drawn, as the vertex checks would have
        // nothing to look at.
        EXPECT_GT(drawn, 0) << "the list's own lift at least";
    }
}

// A list inside a list: the inner items are cut to both, whether they were added before the inner
// list was nested or after, and wherever the outer list has moved.
TEST_F(ContainerLiftTest, ItemsOfANestedListAreCutToBothLists) {
    // The inner list gives up the same 32 pixels to its lift as the outer one does, 200 - 168.
    constexpr int kInnerItemsWidth = 150 - 32;
    constexpr int kInnerHeight = 60;
    for (const bool itemsFirst : {true, false}) {
        auto* const outer = new ContainerLift(Rect2i(50, 50, 200, 95), CGS_CONTAINER_INVISIBLE, kSound);
        auto* const inner = new ContainerLift(Rect2i(0, 0, 150, kInnerHeight), CGS_CONTAINER_INVISIBLE, kSound);
        // Four items of 30 in a height of 60 give the inner list a range of 60, enough for the
        // scroll of 30 used below.
        const auto fillInner = [&] {
            inner->addItem(new CheckBox(Rect2i(0, 0, 20, 30), kCheckBoxStyle));
            inner->addItem(new Lift(Rect2i(0, 0, 100, 30), LIFT_HORIZONTAL, CGS_LIFT_DEFAULT));
            inner->addItem(new TextEdit(Rect2i(0, 0, 100, 30), "abc", 10, gColorBlack, nullptr, 0, CGS_TEXT_EDIT));
            inner->addItem(new Label(Rect2i(0, 0, 100, 30), "abc", gColorBlack, 0));
        };
        if (itemsFirst) {
            fillInner();
        }
        outer->addItem(inner);
        if (!itemsFirst) {
            fillInner();
        }
        // The inner list's 60 and these 150 make 210, so the outer range is 120 and its scroll of
        // 30 is valid.
        for (int i = 0; i < 5; ++i) {
            outer->addItem(new ProbeComponent("item", Rect2i(0, 0, 100, 30), &mLog));
        }
        Show(outer);
        struct View {
            int outerScroll;
            int innerScroll;
            int outerY;
        };
        // Inner items below the inner list but inside the outer one, then above the outer list but
        // inside the inner one, then the same with the outer list moved down.
        for (const View view : {View{0, 0, 50}, View{30, 0, 50}, View{30, 30, 50}, View{30, 0, 90}}) {
            SCOPED_TRACE(testing::Message() << "items first " << itemsFirst << ", scrolls " << view.outerScroll
                                            << " and " << view.innerScroll << ", outer list at y " << view.outerY);
            outer->setScroll(view.outerScroll);
            inner->setScroll(view.innerScroll);
            // The outer list moves after both scrolls are set, so the clipping has to follow a
            // move as well as a scroll.
            outer->setPosition(50, view.outerY, true);
            // What both lists leave visible. With the outer list at y 90 and scrolled by 30, the
            // inner one covers 60 to 120 and the outer one 90 to 185, so the items must stay
            // within 90 to 120.
            const Rect2i clip = Intersection(Rect2i(outer->getX(), outer->getY(), 168, 95),
                                             Rect2i(inner->getX(), inner->getY(), kInnerItemsWidth, kInnerHeight));
            mEngine->clearRecording();
            ASSERT_EQ(outer->render(), ERROR_OK);
            int drawn = 0;
            for (const Record2D& record : mEngine->getRecording()) {
                // The inner items' column; both lifts lie right of it.
                if (record.kind != RECORD2D_IMAGE_DRAWN || record.vertices[1].x > float(clip.x + clip.w)) {
                    continue;
                }
                ++drawn;
                for (const Vertex2D& vertex : record.vertices) {
                    EXPECT_GE(vertex.y, float(clip.y));
                    EXPECT_LE(vertex.y, float(clip.y + clip.h));
                }
            }
            EXPECT_GT(drawn, 0) << "an inner item in view";
        }
        // Deletes this round's lists with their items, so that the next round starts with no list
        // on show.
        Windows()->deleteAllComponents();
    }
}
