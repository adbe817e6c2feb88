// The info tip: the delay and the fade-in, the placement kinds and their fallbacks, the text inside
// the tip, and a content component that its owner replaces while the tip shows it.

#include "AssertCatcher.h"
#include "FakeClock.h"
#include "GuiFixture.h"
#include "TestFont.h"

#include "engine2d/Text.h"
#include "gui/InfoTip.h"
#include "gui/Label.h"
#include "utils/ErrorCode.h"

#include <algorithm>

namespace {

// Notes its deletion.
class DeletionProbe : public Component {
public:
    DeletionProbe(const Rect2i& iRect, bool* const oDeleted) : Component(iRect), mDeleted(oDeleted) {}
    ~DeletionProbe() override { *mDeleted = true; }

private:
    bool* mDeleted;
};

class InfoTipTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // Glyphs 10 wide with no spacing: "aa" is 20 by 16.
        InstallTestFont(mApplication, 10, 0);
        Tip()->setPolice(POL(0));
        mWindow = new ProbeWindow("w", Windows()->getRect(), &mLog);
        mWindow->open();
        mInterface->update();
    }

    InfoTip* Tip() const { return mInterface->getInfoTip(); }
    ProbeComponent* Asker(const Rect2i& iRect, const char* const iText) {
        auto* const component = new ProbeComponent("c", iRect, &mLog);
        component->mInfoTip = iText;
        mWindow->addComponent(component);
        return component;
    }
    // One frame's update at that time.
    void At(const std::int64_t iMilliseconds) {
        mClock.AtMilliseconds(iMilliseconds);
        mInterface->update();
    }
    int Alpha() const { return Tip()->getColor().getA(); }

    FakeClock mClock;
    ProbeWindow* mWindow = nullptr;
};

TEST_F(InfoTipTest, ShowsOnceTheDelayHasRunOnOneComponentAndFadesInOverAQuarterSecond) {
    Asker(Rect2i(100, 100, 40, 20), "aa");
    Asker(Rect2i(300, 100, 40, 20), "aa");
    At(0);
    Move(110, 110);
    EXPECT_EQ(Tip()->getData().mText, "aa");
    EXPECT_EQ(Tip()->getSize(), Point2i(20, 16));
    At(499);
    EXPECT_FALSE(Tip()->isVisible());
    // Resting on the same component asks the same again, which keeps the delay running.
    Move(112, 112);
    At(500);
    ASSERT_TRUE(Tip()->isVisible());
    EXPECT_EQ(Alpha(), 0);
    EXPECT_EQ(Tip()->getPosition(), Point2i(110, 84)) << "above, centred";
    At(625);
    EXPECT_EQ(Alpha(), 127);
    EXPECT_EQ(Tip()->getText()->getColor().getA(), 127);
    At(750);
    EXPECT_EQ(Alpha(), 255);
    At(2000);
    EXPECT_EQ(Alpha(), 255);

    // Another component with the same text is another request: the delay starts again.
    Move(310, 110);
    EXPECT_FALSE(Tip()->isVisible());
    At(2499);
    EXPECT_FALSE(Tip()->isVisible());
    At(2500);
    EXPECT_TRUE(Tip()->isVisible());
    EXPECT_EQ(Tip()->getPosition(), Point2i(310, 84));

    // Nothing under the cursor asks for a tip: it hides and stays hidden.
    Move(600, 600);
    EXPECT_FALSE(Tip()->isVisible());
    At(10000);
    EXPECT_FALSE(Tip()->isVisible());
}

TEST_F(InfoTipTest, TakesItsOwnPlacementWhenItFitsElseTheFirstOfTheFallbacksElseBelowRight) {
    // The tip is 20 by 16 on the 1024 by 768 screen.
    const struct {
        Rect2i rect;
        int placement;
        int chosen;
        Point2i position;
    } cases[] = {
        {{100, 100, 40, 20}, INFOTIP_ABOVE, INFOTIP_ABOVE, {110, 84}},
        {{100, 100, 40, 20}, INFOTIP_LEFT, INFOTIP_LEFT, {80, 102}},
        {{100, 100, 40, 20}, INFOTIP_RIGHT, INFOTIP_RIGHT, {140, 102}},
        {{100, 100, 40, 20}, INFOTIP_BELOW, INFOTIP_BELOW, {110, 120}},
        {{100, 100, 40, 20}, INFOTIP_ABOVE_LEFT, INFOTIP_ABOVE_LEFT, {80, 84}},
        {{100, 100, 40, 20}, INFOTIP_ABOVE_RIGHT, INFOTIP_ABOVE_RIGHT, {140, 84}},
        {{100, 100, 40, 20}, INFOTIP_BELOW_LEFT, INFOTIP_BELOW_LEFT, {80, 120}},
        {{100, 100, 40, 20}, INFOTIP_BELOW_RIGHT, INFOTIP_BELOW_RIGHT, {140, 120}},
        {{100, 100, 40, 20}, INFOTIP_AT_CURSOR, INFOTIP_AT_CURSOR, {300, 184}},
        // At the top edge above does not fit: below is the first fallback that does.
        {{100, 0, 40, 20}, INFOTIP_ABOVE, INFOTIP_BELOW, {110, 20}},
        {{0, 100, 40, 20}, INFOTIP_LEFT, INFOTIP_ABOVE, {10, 84}},
        {{1004, 752, 20, 16}, INFOTIP_BELOW_RIGHT, INFOTIP_ABOVE, {1004, 736}},
        // In the top-left corner only below right fits.
        {{0, 0, 10, 10}, INFOTIP_ABOVE, INFOTIP_BELOW_RIGHT, {10, 10}},
        // Fitting nowhere, it goes below right, off the screen.
        {{0, 0, 1024, 768}, INFOTIP_ABOVE, INFOTIP_BELOW_RIGHT, {1024, 768}},
    };
    mInput->getMouse().setPosition({300, 200}, 0);
    for (const auto& c : cases) {
        Tip()->setData(InfoTipData(c.rect, Time(0), "aa", nullptr, c.placement));
        Tip()->update();
        ASSERT_TRUE(Tip()->isVisible());
        EXPECT_EQ(Tip()->getPlacement(), c.chosen) << c.rect.x << ", " << c.rect.y << " kind " << c.placement;
        EXPECT_EQ(Tip()->getPosition(), c.position) << c.rect.x << ", " << c.rect.y << " kind " << c.placement;
    }

    Tip()->setData(InfoTipData(Rect2i(100, 100, 40, 20), Time(0), "aa", nullptr, 9));
    EXPECT_EQ(AssertionOf([&] { Tip()->update(); }), "0") << "no such placement";
}

TEST_F(InfoTipTest, EachLineIsDrawnCentredInsideTheTip) {
    // Lines of 20 and 40 pixels: the tip is 40 wide.
    Tip()->setData(InfoTipData(Rect2i(400, 400, 40, 20), Time(0), "aa\naaaa", nullptr, INFOTIP_BELOW));
    Tip()->update();
    ASSERT_EQ(Tip()->getPosition(), Point2i(400, 420));
    ASSERT_EQ(Tip()->getSize(), Point2i(40, 32));
    mEngine->clearRecording();
    ASSERT_EQ(mInterface->render(), ERROR_OK);
    std::vector<float> firstLine;
    std::vector<float> secondLine;
    for (const Record2D& record : mEngine->getRecording()) {
        if (record.kind == RECORD2D_IMAGE_DRAWN) {
            (record.vertices[0].y < 436 ? firstLine : secondLine).push_back(record.vertices[0].x);
        }
    }
    EXPECT_EQ(firstLine, (std::vector<float>{410, 420}));
    EXPECT_EQ(secondLine, (std::vector<float>{400, 410, 420, 430}));
}

TEST_F(InfoTipTest, ShowsItsOwnersComponentUnderTheTextAndDropsItWhenTheOwnerReplacesIt) {
    auto* const label = new Label(Rect2i(200, 200, 50, 20), "", gColorBlack, 0);
    bool firstDeleted = false;
    auto* const content = new DeletionProbe(Rect2i(0, 0, 30, 10), &firstDeleted);
    label->setInfoTip("aa", content);
    mWindow->addComponent(label);
    At(0);
    Move(210, 210);
    ASSERT_EQ(content->getParent(), Tip());
    EXPECT_EQ(Tip()->getSize(), Point2i(30, 26)) << "the wider of text and component, their heights added";
    At(500);
    ASSERT_TRUE(Tip()->isVisible());
    EXPECT_EQ(Tip()->getPosition(), Point2i(210, 174));
    EXPECT_EQ(content->getPosition(), Point2i(210, 190)) << "centred under the text";

    // The owner deletes its old component after the event: the tip shows it no more.
    bool secondDeleted = false;
    label->setInfoTip("aa", new DeletionProbe(Rect2i(0, 0, 5, 5), &secondDeleted));
    At(600);
    ASSERT_TRUE(firstDeleted);
    EXPECT_EQ(Tip()->getData().mData, nullptr);
    EXPECT_FALSE(Tip()->isVisible());
    EXPECT_EQ(Tip()->getComponentCount(), 0);
    EXPECT_EQ(mInterface->render(), ERROR_OK);
    // A new request finds nothing of the old component to detach.
    Move(600, 600);
    Move(210, 210);
    EXPECT_EQ(Tip()->getComponentCount(), 1);

    // The label goes while the tip shows its component.
    mWindow->deleteComponentSafe(label);
    At(700);
    EXPECT_TRUE(secondDeleted);
    EXPECT_EQ(Tip()->getComponentCount(), 0);
    EXPECT_EQ(Tip()->getData().mData, nullptr);
}

TEST_F(InfoTipTest, TheManagerDeletesALabelsComponentThatTheTipShowsWithTheWindows) {
    auto* const label = new Label(Rect2i(200, 200, 50, 20), "", gColorBlack, 0);
    bool deleted = false;
    label->setInfoTip("", new DeletionProbe(Rect2i(0, 0, 30, 10), &deleted));
    mWindow->addComponent(label);
    Move(210, 210);
    ASSERT_EQ(Tip()->getComponentCount(), 1);
    // Replacing the manager deletes the old one, and the fonts and the 2D engine stay.
    mApplication.setManager(new InterfaceManager);
    EXPECT_TRUE(deleted);
}

// The tip was handed a label's component outside an event, so its add is still queued, and the
// label's window is still queued to open when the manager goes: the component is the label's to
// delete, once.
TEST_F(InfoTipTest, TheManagerLeavesAComponentQueuedForTheTipToItsOwner) {
    auto* const label = new Label(Rect2i(200, 200, 50, 20), "", gColorBlack, 0);
    bool deleted = false;
    auto* const content = new DeletionProbe(Rect2i(0, 0, 30, 10), &deleted);
    label->setInfoTip("", content);
    Tip()->setData(InfoTipData(Rect2i(200, 200, 50, 20), Time(0), "", content, INFOTIP_ABOVE));
    auto* const late = new ProbeWindow("late", Rect2i(0, 0, 100, 100), &mLog);
    late->addComponent(label);
    late->open();
    mApplication.setManager(new InterfaceManager);
    EXPECT_TRUE(deleted);
    EXPECT_NE(std::find(mLog.begin(), mLog.end(), "late:deleted"), mLog.end());
}

} // namespace
