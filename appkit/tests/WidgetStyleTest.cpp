// The widget style records: lift picture names by slot, and the sheet styles' defaults and copy.

#include "WidgetFixture.h"

#include "gui/LiftGS.h"
#include "gui/SheetStyle.h"

TEST_F(WidgetTest, LiftStylesNameEverySlotFromThePattern) {
    const LiftGSSimple simple("CGS_LIFT", "lift%s.png", 16, 17, 18, 19);
    const LiftGSStretched stretched("CGS_LIFT", "bar%s.png", 16, 17, 18, 19);
    MakeSkin();
    const struct {
        const ComponentGS* style;
        int slot;
        const char* name;
    } cases[] = {
        {&simple, LiftGSSimple::getBackgroundSlot(true, 0), "liftVerticalBackgroundUp.png"},
        {&simple, LiftGSSimple::getBackgroundSlot(false, 2), "liftHorizontalBackgroundDown.png"},
        {&simple, LiftGSSimple::getCaretSlot(true, LIFT_CARET_RELEASED, 1), "liftVerticalCarretMiddleReleased.png"},
        {&simple, 14, "liftVerticalCarretDownRolledOver.png"},
        {&simple, 18, "liftHorizontalCarretUpPressed.png"},
        {&simple, 23, "liftHorizontalCarretDownRolledOver.png"},
        {&stretched, 0, "barBackground.png"},
        {&stretched, 1, "barBackground.png"},
        {&stretched, 3, "barCarretPressed.png"},
        {&stretched, 7, "barCarretRolledOver.png"},
    };
    EXPECT_EQ(simple.getTextureCount(), 24);
    for (const auto& c : cases) {
        EXPECT_EQ(mNames[c.style->getTexture(c.slot)], c.name) << c.slot;
    }
    EXPECT_EQ(simple.getDownStyle(), 17);
    EXPECT_EQ(simple.getCaretSize(), Point2i(32, 32));
    EXPECT_TRUE(simple.isCaretProportional());
}

TEST(SheetStyleTest, TheExtendedCopyKeepsItsCheckBoxStyle) {
    SheetStyle sheet;
    EXPECT_EQ(sheet.getKind(), 0);
    EXPECT_EQ(sheet.getLabelStyle().getFlags(), 4);
    sheet.setLabelPolice(2);
    sheet.setLabelColor(Color(1, 2, 3, 255));
    SheetStyleEx extended;
    EXPECT_EQ(extended.getKind(), 3);
    extended.setCheckBoxStyle(7);
    extended = sheet;
    EXPECT_EQ(extended.getKind(), 0);
    EXPECT_EQ(extended.getLabelStyle().getPoliceIndex(), 2);
    EXPECT_EQ(extended.getCheckBoxStyle(), 7);
}
