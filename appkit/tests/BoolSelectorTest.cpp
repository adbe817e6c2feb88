// Bool selectors: the radio pair that always differs.

#include "WidgetFixture.h"

#include "gui/BoolRadioSelector.h"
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
