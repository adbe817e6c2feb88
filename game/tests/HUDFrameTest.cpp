// A headless frame of a match: two mages staged in a shipped arena, the heads-up display over it
// with each panel's gauges at the players' life and mana and their spell icons, read back from
// the frame's dump.

#include "MatchFrameFixture.h"

#include "hud/QD_HUDPanel.h"

#include "gui/Button.h"

#include <string>

namespace {

class HUDFrameTest : public MatchFrameFixture {
protected:
    // Red well above green and blue, as the life bar is; blue for the mana bar.
    bool IsRed(const int iX, const int iY) const {
        const std::uint32_t c = mGui.Rgb(iX, iY);
        return int(c >> 16 & 0xFF) > int(c >> 8 & 0xFF) + 60 && int(c >> 16 & 0xFF) > int(c & 0xFF) + 60;
    }
    bool IsBlue(const int iX, const int iY) const {
        const std::uint32_t c = mGui.Rgb(iX, iY);
        return int(c & 0xFF) > int(c >> 16 & 0xFF) + 60 && int(c & 0xFF) > int(c >> 8 & 0xFF) + 30;
    }
    // The share of the row's pixels from x to x + width that the test holds.
    template <typename Test> int Count(const int iX, const int iY, const int iWidth, Test iTest) const {
        int count = 0;
        for (int x = iX; x < iX + iWidth; ++x) {
            count += iTest(x, iY) ? 1 : 0;
        }
        return count;
    }
};

} // namespace

TEST_F(HUDFrameTest, ThePanelsShowTheGaugesAndIconsOverTheArena) {
    StartMatch();
    local->set_life(std::int16_t(local->get_life_max() / 2));
    opponent->set_mana(std::int16_t(opponent->get_mana_max() / 4));
    opponent->set_life(0);
    local->add_invoked_spell(3);
    Frame();
    Draw();
    const QD_HUDPanel& left = *hud.get_panel(0);
    const QD_HUDPanel& right = *hud.get_panel(1);
    ASSERT_EQ(left.get_life_gauge().get_bar().getWidth(), 50);
    ASSERT_EQ(right.get_mana_gauge().get_bar().getWidth(), 25);

    // The local life bar fills its left half, the mana bar all of it.
    const Point2i life = left.get_life_gauge().get_bar().getPosition() + Point2i(0, 5);
    EXPECT_GE(Count(life.x + 2, life.y, 46, [&](int x, int y) { return IsRed(x, y); }), 44);
    EXPECT_LE(Count(life.x + 54, life.y, 44, [&](int x, int y) { return IsRed(x, y); }), 2);
    const Point2i mana = left.get_mana_gauge().get_bar().getPosition() + Point2i(0, 5);
    EXPECT_GE(Count(mana.x + 2, mana.y, 96, [&](int x, int y) { return IsBlue(x, y); }), 94);
    // The opponent's mana bar keeps its right quarter, by the screen's edge.
    const Point2i rightMana = Point2i(right.get_bar_holder().getX() + 50, mana.y);
    EXPECT_LE(Count(rightMana.x + 2, rightMana.y, 70, [&](int x, int y) { return IsBlue(x, y); }), 2);
    EXPECT_GE(Count(rightMana.x + 77, rightMana.y, 21, [&](int x, int y) { return IsBlue(x, y); }), 19);
    // Its life bar, at 0, is gone.
    EXPECT_EQ(Count(right.get_bar_holder().getX() + 45, life.y, 110, [&](int x, int y) { return IsRed(x, y); }), 0);

    // Each panel's icons are those of its mage's class.
    for (const QD_HUDPanel* const panel : {&left, &right}) {
        const Container& bar = panel->get_spell_bar().get_container();
        for (int i = 0; i < 5; ++i) {
            const std::string name = "QD_ICON_SPELL_CL_" + std::to_string(panel->get_avatar().get_class()) + "_SP_" +
                                     std::to_string(i + 1) + "_Released_0032_0032.png";
            mGui.ExpectShown(SourcePicture(name), bar.getComponent(i)->getX(), bar.getComponent(i)->getY(),
                             name.c_str());
        }
    }
    // The invoked spell waits at the top of the local invoked list.
    const Component& invoked = *left.get_invoked_list().get_container().getComponent(0);
    mGui.ExpectShown(SourcePicture("QD_ICON_SPELL_CL_1_SP_3_Released_0032_0032.png"), invoked.getX(), invoked.getY(),
                     "invoked spell");
    // The background frames the bars.
    mGui.ExpectShown(SourcePicture("QD_LIFEBARBACK_Disabled_0170_0040.png"), 45, 6, "bar background");
    // Away from the panels the arena shows.
    int lit = 0;
    for (int x = 0; x < FrameGui::kWidth; x += 8) {
        lit += mGui.Rgb(x, 300) != 0 ? 1 : 0;
    }
    EXPECT_GT(lit, 60);
}
