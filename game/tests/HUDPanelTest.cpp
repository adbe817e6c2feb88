// The panels of the heads-up display: where each part sits by the arena slot, and how the gauges
// follow the avatars' life and mana.

#include "HUDFixture.h"

#include "hud/QD_HUDPanel.h"

#include <string>

namespace {

// Compares positions and sizes as text, relative to each part's parent, so a failed check shows
// the whole rectangle. The layout test covers all four arena slots; the others use one or two
// players and change life and mana either before init, to see what a panel takes from its avatar
// when built, or after it and followed by Pump, to see the bars move. Each player's index equals
// its slot here, so get_panel can be called with the slot.
class HUDPanelTest : public HUDTest {
protected:
    // Two human players in the top slots, computer opponents below.
    void AddFour() {
        Add(0, 0);
        Add(1, 1);
        Add(QD_CONTROLLER_COMPUTER, 2);
        Add(QD_CONTROLLER_COMPUTER, 3);
    }
    // The rectangle (52, 15, 150, 25) becomes "52,15 150x25", the form of the expected values in
    // the tests.
    static std::string Text(const Rect2i& iRect) {
        return std::to_string(iRect.x) + "," + std::to_string(iRect.y) + " " + std::to_string(iRect.w) + "x" +
               std::to_string(iRect.h);
    }
    static std::string InParent(const Component& iComponent) {
        return Text(Rect2i(iComponent.getRelativePosition(), iComponent.getSize()));
    }
};

} // namespace

TEST_F(HUDPanelTest, EachPartIsMirroredByTheArenaSlot) {
    AddFour();
    hud.init(mWindow);
    // Parts are mirrored within their 320x240 panel. The bar holder, 52 from the left and 150
    // wide, goes to 320 - 52 - 150 = 118 on the right side; 15 from the top and 25 high, it goes
    // to 240 - 15 - 25 = 200 at the bottom. The background differs vertically: it stays 9 pixels
    // above the holder, so it goes from 6 to 200 - 9 = 191, where a plain mirror would give 194.
    const struct {
        const char* panel;
        const char* barHolder;
        const char* background;
        const char* spellBar;
        const char* invokedList;
    } expected[] = {
        {"0,0 320x240", "52,15 150x25", "45,6 170x40", "52,45 32x160", "15,15 32x160"},
        {"320,0 320x240", "118,15 150x25", "105,6 170x40", "236,45 32x160", "273,15 32x160"},
        {"0,240 320x240", "52,200 150x25", "45,191 170x40", "52,35 32x160", "15,65 32x160"},
        {"320,240 320x240", "118,200 150x25", "105,191 170x40", "236,35 32x160", "273,65 32x160"},
    };
    for (std::uint32_t slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        const QD_HUDPanel* const panel = hud.get_panel(slot);
        ASSERT_NE(panel, nullptr);
        const Container& container = panel->get_container();
        EXPECT_EQ(InParent(container), expected[slot].panel);
        EXPECT_EQ(InParent(panel->get_bar_holder()), expected[slot].barHolder);
        EXPECT_EQ(InParent(panel->get_spell_bar().get_container()), expected[slot].spellBar);
        EXPECT_EQ(InParent(panel->get_invoked_list().get_container()), expected[slot].invokedList);
        // Drawn over the bar holder, disabled like the bars.
        ASSERT_EQ(container.getComponentCount(), 4);
        EXPECT_EQ(container.getComponent(0), &panel->get_bar_holder());
        const auto* const background = static_cast<const Button*>(container.getComponent(1));
        EXPECT_EQ(InParent(*background), expected[slot].background);
        EXPECT_TRUE(HasStyle(background, kLifeBarBackStyle));
        EXPECT_FALSE(background->isEnabled());
        // The bars keep their places in the holder on every panel.
        const Button& life = panel->get_life_gauge().get_bar();
        const Button& mana = panel->get_mana_gauge().get_bar();
        EXPECT_EQ(InParent(life), "50,0 100x10");
        EXPECT_EQ(InParent(mana), "50,15 100x10");
        EXPECT_TRUE(HasStyle(&life, 63));
        EXPECT_TRUE(HasStyle(&mana, 64));
        EXPECT_FALSE(life.isEnabled() || mana.isEnabled());
        EXPECT_EQ(life.getParent(), &panel->get_bar_holder());
    }
    EXPECT_EQ(InParent(*hud.get_display()), "0,0 640x480");
    EXPECT_EQ(hud.get_display()->getParent(), mWindow);
}

TEST_F(HUDPanelTest, TheSpellBarShowsSpellsOneToFiveOfTheClass) {
    Add(0, 0);
    hud.init(mWindow);
    const QD_HUDSpellBar& bar = hud.get_panel(0)->get_spell_bar();
    ASSERT_EQ(bar.get_container().getComponentCount(), 5);
    ASSERT_EQ(bar.get_actions().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const auto* const icon = static_cast<const Button*>(bar.get_container().getComponent(i));
        // Five icons of 32 pixels fill the bar's height of 160.
        EXPECT_EQ(InParent(*icon), "0," + std::to_string(32 * i) + " 32x32");
        // Icons count from 0 and spells from 1, so the last icon shows spell 5.
        EXPECT_TRUE(HasStyle(icon, IconStyle(i + 1))) << i;
        EXPECT_TRUE(icon->isEnabled());
        EXPECT_EQ(&bar.get_actions()[std::size_t(i)].get_button(), icon);
        EXPECT_EQ(bar.get_actions()[std::size_t(i)].get_value(), i + 1);
        EXPECT_EQ(bar.get_actions()[std::size_t(i)].get_kind(), QD_HUDIconAction::SPELL_BAR);
    }
}

TEST_F(HUDPanelTest, GaugesFollowTheRatioAndShrinkTowardTheScreenEdge) {
    QD_Avatar& left = Add(0, 0);
    QD_Avatar& right = Add(1, 1);
    hud.init(mWindow);
    ASSERT_EQ(left.get_life_max(), match_data::kLifeMax);
    ASSERT_EQ(left.get_mana_max(), match_data::kManaMax);
    const struct {
        std::int16_t max;
        std::int16_t life;
        int width;
    } rows[] = {{100, 50, 50}, {100, 33, 33}, {100, 0, 0}, {100, 100, 100}, {0, 40, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.life);
        for (QD_Avatar* const avatar : {&left, &right}) {
            avatar->set_life_max(row.max);
            avatar->set_life(row.life);
        }
        Pump();
        const Button& leftBar = hud.get_panel(0)->get_life_gauge().get_bar();
        const Button& rightBar = hud.get_panel(1)->get_life_gauge().get_bar();
        EXPECT_EQ(InParent(leftBar), "50,0 " + std::to_string(row.width) + "x10") << "the left end stays";
        // The right bar ends at 150 in its holder, so its x is 150 less its width: life 33 of 100
        // puts it at 117.
        EXPECT_EQ(InParent(rightBar), std::to_string(150 - row.width) + ",0 " + std::to_string(row.width) + "x10")
            << "the right end stays";
    }
    left.set_mana(25);
    Pump();
    EXPECT_EQ(InParent(hud.get_panel(0)->get_mana_gauge().get_bar()), "50,15 50x10");
    // A half is exact in a float, so plain equality will do.
    EXPECT_EQ(hud.get_panel(0)->get_mana_gauge().get_horizontal_scale(), 0.5f);
    // The width of 0 is left from the last row, where the maximum was 0.
    EXPECT_EQ(InParent(hud.get_panel(0)->get_life_gauge().get_bar()), "50,0 0x10") << "life untouched by mana";
}

TEST_F(HUDPanelTest, APanelShowsTheAvatarAsItIsWhenBuilt) {
    QD_Avatar& avatar = Add(0, 0);
    avatar.set_life_max(40);
    avatar.set_mana(10);
    avatar.set_mana_max(0);
    avatar.add_invoked_spell(match_data::kAttack);
    // Delivers the changes before any panel exists, so what the panel shows must come from the
    // avatar itself.
    Pump();
    hud.init(mWindow);
    const QD_HUDPanel& panel = *hud.get_panel(0);
    // Life 100 over a maximum of 40 is a ratio of 2.5, which would draw 250 pixels if it were not
    // held at 1.
    EXPECT_EQ(panel.get_life_gauge().get_bar().getWidth(), 100) << "above a lowered maximum, full and no more";
    EXPECT_EQ(panel.get_mana_gauge().get_bar().getWidth(), 0) << "a maximum of 0 draws empty";
    EXPECT_EQ(panel.get_invoked_list().get_container().getComponentCount(), 1);
}
