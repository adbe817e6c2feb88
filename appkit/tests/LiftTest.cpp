// Lifts: caret geometry, dragging with snapping, the arrow steps, clicks on the track, the
// caret's pictures, and the programming errors of the range.

#include "AssertCatcher.h"
#include "WidgetFixture.h"

#include "gui/Button.h"
#include "gui/Image.h"
#include "gui/Image3Part.h"
#include "gui/Lift.h"
#include "gui/LiftG.h"
#include "gui/LiftGS.h"

namespace {

// 20 wide: arrows of 20 x 20, the track from y 70 to 230.
const Rect2i kVertical(100, 50, 20, 200);

class LiftTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        mStyle = new LiftGSStretched("", "lift%s.png", CGS_BUTTON_INVISIBLE, CGS_BUTTON_INVISIBLE, CGS_BUTTON_INVISIBLE,
                                     CGS_BUTTON_INVISIBLE);
        mStyles->setComponentGS(CGS_LIFT_DEFAULT, mStyle);
        MakeSkin();
    }
    Lift* ShowLift(const Rect2i& iRect = kVertical, const int iOrientation = LIFT_VERTICAL) {
        auto* const lift = new Lift(iRect, iOrientation, CGS_LIFT_DEFAULT);
        lift->getCallback().set([](Component*, void* const iCalls) { ++*static_cast<int*>(iCalls); }, &mCalls);
        Show(lift);
        return lift;
    }
    // Presses on the caret's start, moves by the distance and releases.
    void Drag(const Lift& iLift, const int iBy) {
        Move(110, iLift.getCaretPosition());
        Press();
        Move(110, iLift.getCaretPosition() + iBy);
        Release();
    }
    std::string CaretPicture(const Lift& iLift) const {
        return PictureOf(static_cast<const LiftGStretched*>(iLift.getLiftG())->getCaret());
    }

    LiftGSStretched* mStyle = nullptr;
    int mCalls = 0;
};

} // namespace

TEST_F(LiftTest, TheCaretCoversItsFractionOfTheTrackAndNeverLessThanItsMinimum) {
    Lift* const lift = ShowLift();
    EXPECT_EQ(lift->getFirstButton()->getPosition(), Point2i(100, 50));
    EXPECT_EQ(lift->getSecondButton()->getPosition(), Point2i(100, 230));
    const Rect2i& track = lift->getTrackRect();
    EXPECT_EQ((std::vector<int>{track.x, track.y, track.w, track.h}), (std::vector<int>{100, 70, 20, 160}));
    const struct {
        float size;
        int length;
    } cases[] = {{0.5f, 80}, {0.1f, 20}, {0.0f, 20}, {2.5f, 160}};
    for (const auto& c : cases) {
        lift->setRange(0, 10, 1, c.size, 10);
        EXPECT_EQ(lift->getCaretLength(), c.length) << c.size;
    }
    lift->refresh();
    EXPECT_EQ(lift->getCaretPosition(), 70) << "a full caret sits at the track start";
    mStyle->setCaretProportional(false);
    lift->setRange(0, 10, 1, 0.5f, 0);
    EXPECT_EQ(lift->getCaretLength(), 32) << "a fixed caret is its picture's length";
    EXPECT_EQ(lift->getCaretSize(), Point2i(20, 20)) << "scaled to the lift's width";
    mStyle->setCaretProportional(true);

    Lift* const across = ShowLift(Rect2i(100, 300, 200, 20), LIFT_HORIZONTAL);
    across->setRange(0, 10, 1, 0.01f, 0);
    EXPECT_EQ(across->getCaretLength(), 10) << "half the height";
    EXPECT_EQ(across->getSecondButton()->getPosition(), Point2i(280, 300));
}

TEST_F(LiftTest, DraggingSnapsToTheStepGrid) {
    Lift* const lift = ShowLift();
    // 120 pixels of travel for 10 values.
    lift->setRange(0, 10, 3, 0.25f, 0);
    lift->refresh();
    Drag(*lift, 96);
    EXPECT_EQ(lift->getValue(), 9) << "8 snaps to 9";
    EXPECT_EQ(mCalls, 1);
    EXPECT_EQ(lift->getCaretPosition(), 70 + 120 * 9 / 10);
    Drag(*lift, 120 - 108);
    EXPECT_EQ(lift->getValue(), 9) << "the far end, 10, snaps to 9 too";
    EXPECT_EQ(mInterface->getMouseReceiver(), nullptr);
}

TEST_F(LiftTest, TheArrowsStepAndClampButAlwaysReport) {
    Lift* const lift = ShowLift();
    lift->setRange(0, 10, 3, 0.25f, 9);
    Click(110, 240);
    EXPECT_EQ(lift->getValue(), 10) << "12 clamped";
    Click(110, 240);
    EXPECT_EQ(lift->getValue(), 10);
    EXPECT_EQ(mCalls, 2) << "reported even at the end";
    Click(110, 60);
    EXPECT_EQ(lift->getValue(), 6) << "10 - 3 = 7 snaps to 6";
}

TEST_F(LiftTest, ATrackClickPagesJumpsOrDoesNothingByTheStyle) {
    Lift* const lift = ShowLift();
    const struct {
        int mode;
        int y;
        int value;
    } cases[] = {
        {LIFT_PAGE_NONE, 200, 0}, {LIFT_PAGE_STEP, 200, 3},  {LIFT_PAGE_STEP, 75, 0},
        {LIFT_PAGE_JUMP, 130, 5}, {LIFT_PAGE_JUMP, 225, 10},
    };
    for (const auto& c : cases) {
        mStyle->setPageMode(c.mode);
        // Caret of 40 at value 0: [70, 110); 120 pixels of travel.
        lift->setRange(0, 10, 1, 0.25f, c.mode == LIFT_PAGE_STEP && c.y < 100 ? 1 : 0);
        lift->refresh();
        Click(110, c.y);
        EXPECT_EQ(lift->getValue(), c.value) << c.mode << " at " << c.y;
    }
}

TEST_F(LiftTest, AnEmptyRangeOrATrackShorterThanTheCaretYieldsTheMinimum) {
    Lift* const lift = ShowLift();
    lift->setRange(4, 4, 1, 0.5f, 4);
    lift->refresh();
    EXPECT_EQ(lift->getCaretPosition(), 70);
    Drag(*lift, 50);
    EXPECT_EQ(lift->getValue(), 4);

    Lift* const shortLift = ShowLift(Rect2i(200, 50, 20, 50));
    shortLift->setRange(0, 10, 1, 0.1f, 5);
    shortLift->refresh();
    mStyle->setPageMode(LIFT_PAGE_STEP);
    Move(210, 75);
    Press();
    Move(210, 90);
    Release();
    EXPECT_EQ(shortLift->getValue(), 0);
}

TEST_F(LiftTest, TheCaretShowsReleasedRolledOverAndPressedPictures) {
    Lift* const lift = ShowLift();
    lift->setRange(0, 10, 1, 0.25f, 0);
    lift->refresh();
    EXPECT_EQ(CaretPicture(*lift), "liftCarretReleased.png");
    Move(110, 80);
    EXPECT_EQ(CaretPicture(*lift), "liftCarretRolledOver.png");
    Move(110, 150);
    EXPECT_EQ(CaretPicture(*lift), "liftCarretReleased.png") << "on the track, off the caret";
    Move(110, 80);
    Press();
    EXPECT_EQ(CaretPicture(*lift), "liftCarretPressed.png");
    Release();
    EXPECT_EQ(CaretPicture(*lift), "liftCarretRolledOver.png");
    EXPECT_EQ(PictureOf(static_cast<const LiftGStretched*>(lift->getLiftG())->getBackground()), "liftBackground.png");
}

TEST_F(LiftTest, ThreePartPicturesFollowTheTrackAndTheCaret) {
    mStyles->setComponentGS(CGS_LIFT_DEFAULT,
                            new LiftGSSimple("", "bar%s.png", CGS_BUTTON_INVISIBLE, CGS_BUTTON_INVISIBLE,
                                             CGS_BUTTON_INVISIBLE, CGS_BUTTON_INVISIBLE));
    MakeSkin();
    Lift* const lift = ShowLift(Rect2i(100, 300, 200, 20), LIFT_HORIZONTAL);
    lift->setRange(0, 10, 1, 0.5f, 10);
    lift->refresh();
    const auto* const graphics = static_cast<const LiftGSimple*>(lift->getLiftG());
    EXPECT_EQ(graphics->getBackground()->getPosition(), Point2i(120, 300));
    EXPECT_EQ(PictureOf(graphics->getBackground()->getPart(1)->getPicture()), "barHorizontalBackgroundMiddle.png");
    EXPECT_EQ(graphics->getCaret()->getPosition(), Point2i(200, 300));
    EXPECT_EQ(graphics->getCaret()->getSize(), Point2i(80, 20));
    EXPECT_EQ(PictureOf(graphics->getCaret()->getPart(2)->getPicture()), "barHorizontalCarretDownReleased.png");
}

TEST_F(LiftTest, RangeViolationsAndAZeroStepAreProgrammingErrors) {
    Lift* const lift = ShowLift();
    EXPECT_EQ(AssertionOf([&] { lift->setRange(5, 4, 1, 0.1f, 4); }), "iValueMin <= iValueMax");
    EXPECT_EQ(AssertionOf([&] { lift->setRange(0, 4, 1, 0.1f, 5); }), "iValue >= iValueMin && iValue <= iValueMax");
    EXPECT_EQ(AssertionOf([&] { lift->setRange(0, 4, 1, -0.1f, 0); }), "iValueSize >= 0.0f");
    EXPECT_EQ(AssertionOf([&] { lift->setRange(0, 4, 0, 0.1f, 0); }), "iStep >= 1");
    EXPECT_EQ(AssertionOf([&] { lift->setValue(11); }), "iValue >= mValueMin && iValue <= mValueMax");
}
