// Bool selectors: the box and its texts, what toggles and what reports, and the radio pair that
// always differs.

#include "WidgetFixture.h"

#include "gui/BoolRadioSelector.h"
#include "gui/BoolSelector.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/CheckBoxGS.h"

namespace {

class BoolSelectorTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        mStyles->setComponentGS(CGS_CHECKBOX_DEFAULT, new CheckBoxGSSimple("", "checkBox%s.png", 2, false));
        MakeSkin();
    }
    static bool Checked(const Container& iSelector, const int iBox) {
        return static_cast<const CheckBox*>(iSelector.getComponent(iBox))->isChecked();
    }
    // At (50, 100), 20 high: the box from x 50 to 70.
    BoolSelector* ShowSelector(const char* const iSecondText) {
        auto* const selector = new BoolSelector(Rect2i(50, 100, 200, 20), "choix", "tip", false, CGS_CHECKBOX_DEFAULT,
                                                CGS_BUTTON_INVISIBLE, 0, 0, 0, iSecondText);
        selector->getCallback().set(Count, &mCalls);
        Show(selector);
        return selector;
    }
    static void Count(Component*, void* const iCalls) { ++*static_cast<int*>(iCalls); }

    int mCalls = 0;
};

} // namespace

TEST_F(BoolSelectorTest, TheRadioBoxesAlwaysDiffer) {
    auto* const selector = new BoolRadioSelector(Rect2i(50, 50, 200, 20), "choix", "tip", true);
    selector->getCallback().set(Count, &mCalls);
    Show(selector);
    EXPECT_EQ(selector->getComponent(1)->getPosition(), Point2i(80, 50));
    EXPECT_EQ(selector->getComponent(0)->getSize(), Point2i(20, 20));
    EXPECT_TRUE(Checked(*selector, 0));
    EXPECT_FALSE(Checked(*selector, 1));

    const struct {
        int x;
        bool first;
    } clicks[] = {{85, false}, {85, true}, {55, false}, {55, true}};
    for (const auto& click : clicks) {
        Click(click.x, 55);
        EXPECT_EQ(Checked(*selector, 0), click.first) << click.x;
        EXPECT_NE(Checked(*selector, 1), click.first) << click.x;
    }
    EXPECT_EQ(mCalls, 4);
    EXPECT_EQ(selector->getInfoTipText(), "tip");
}

TEST_F(BoolSelectorTest, TheBoxAndMainTextToggleWhileTheSecondTextOnlyReports) {
    BoolSelector* const selector = ShowSelector("ou");
    EXPECT_EQ(selector->getSecondButton()->getPosition(), Point2i(70, 100));
    EXPECT_EQ(selector->getSecondButton()->getWidth(), 2 * kGlyphWidth);
    EXPECT_EQ(selector->getMainButton()->getPosition(), Point2i(78, 100));
    EXPECT_EQ(selector->getPreferredWidth(), 8 + 20 + 5 * kGlyphWidth);
    const struct {
        int x;
        bool checked;
    } clicks[] = {{55, true}, {100, false}, {73, false}, {100, true}};
    int calls = 0;
    for (const auto& click : clicks) {
        Click(click.x, 105);
        EXPECT_EQ(selector->getCheckBox()->isChecked(), click.checked) << click.x;
        EXPECT_EQ(mCalls, ++calls) << click.x;
    }
}

TEST_F(BoolSelectorTest, WithoutASecondTextTheMainTextFollowsTheBox) {
    BoolSelector* const selector = ShowSelector("");
    EXPECT_EQ(selector->getSecondButton(), nullptr);
    EXPECT_EQ(selector->getMainButton()->getPosition(), Point2i(70, 100));
    selector->setSize(100, 20, true);
    EXPECT_EQ(selector->getMainButton()->getWidth(), 80);
}

TEST_F(BoolSelectorTest, DisabledPartsNeitherToggleNorReport) {
    BoolSelector* const selector = ShowSelector("");
    selector->setEnabled(false);
    Click(55, 105);
    Click(100, 105);
    EXPECT_FALSE(selector->getCheckBox()->isChecked());
    selector->setEnabled(true);
    selector->getMainButton()->setEnabled(false);
    Click(55, 105);
    EXPECT_FALSE(selector->getCheckBox()->isChecked()) << "a toggle of the box alone is put back";
    EXPECT_EQ(mCalls, 0);
}
