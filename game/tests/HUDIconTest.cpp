// The icons of the heads-up display: the invoked list follows the avatar's invoked spells, and a
// click on an icon of the local player's panel becomes a command; the other panels' icons are
// silent.

#include "HUDFixture.h"

#include "hud/QD_HUDPanel.h"

#include <vector>

namespace {

// Checks the icons from both ends: changes to an avatar's invoked spells are read back as
// components of its panel, and clicks at screen points are read back as logged messages. SetUp
// names the local mage before it builds the display, so each test starts with two finished panels.
// Pump comes between a change to an avatar and a look at the icons, because the panel learns of
// the change by message.
class HUDIconTest : public HUDTest {
protected:
    void SetUp() override {
        HUDTest::SetUp();
        local = &Add(0, 0);
        opponent = &Add(QD_CONTROLLER_COMPUTER, 1);
        avatars.set_local_avatar(local);
        hud.init(mWindow);
    }

    // A full click at the screen point.
    void Click(const Point2i& iAt) {
        // Press and Release take no point, so the cursor must be on the target first.
        Move(iAt.x, iAt.y);
        Press();
        Release();
    }
    // Starts from the screen position, not the one within the parent, because Move works on the
    // screen; a 32x32 icon at (52, 45) gives (68, 61).
    static Point2i CentreOf(const Component& iComponent) {
        return iComponent.getPosition() + Point2i(iComponent.getWidth() / 2, iComponent.getHeight() / 2);
    }
    // The panel is looked up by player index and used without a null check, so the avatar must
    // have one on the built display.
    const Container& InvokedIcons(const QD_Avatar& iAvatar) const {
        return hud.get_panel(iAvatar.get_player_index())->get_invoked_list().get_container();
    }

    QD_Avatar* local = nullptr;
    QD_Avatar* opponent = nullptr;
    match_data::MessageLog commands{Korrin::KR_MSG_ADD_SPELL, Korrin::KR_MSG_REMOVE_SPELL};
};

using Delivered = match_data::MessageLog::Delivered;

} // namespace

TEST_F(HUDIconTest, InvokingAddsAnIconBelowAndRemovingTheFirstShiftsTheRestUp) {
    local->add_invoked_spell(match_data::kAttack);
    local->add_invoked_spell(match_data::kHeal);
    local->add_invoked_spell(match_data::kCurse);
    Pump();
    const Container& icons = InvokedIcons(*local);
    const int kinds[] = {match_data::kAttack, match_data::kHeal, match_data::kCurse};
    ASSERT_EQ(icons.getComponentCount(), 3);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(icons.getComponent(j)->getRelativePosition(), Point2i(0, 32 * j));
        EXPECT_TRUE(HasStyle(icons.getComponent(j), IconStyle(kinds[j]))) << j;
    }

    local->remove_invoked_spell(0);
    Pump();
    ASSERT_EQ(icons.getComponentCount(), 2);
    const std::vector<QD_HUDIconAction>& actions = hud.get_panel(0)->get_invoked_list().get_actions();
    ASSERT_EQ(actions.size(), 2u);
    for (int j = 0; j < 2; ++j) {
        EXPECT_EQ(icons.getComponent(j)->getRelativePosition(), Point2i(0, 32 * j));
        EXPECT_TRUE(HasStyle(icons.getComponent(j), IconStyle(kinds[j + 1]))) << j;
        EXPECT_EQ(&actions[std::size_t(j)].get_button(), icons.getComponent(j));
        // The value is the icon's present place, so heal's goes from 1 to 0; with the old value a
        // click would ask to remove the wrong entry.
        EXPECT_EQ(actions[std::size_t(j)].get_value(), j);
        EXPECT_EQ(actions[std::size_t(j)].get_kind(), QD_HUDIconAction::INVOKED_LIST);
    }

    // Casting the front spell takes its icon too.
    local->remove_top_spell();
    Pump();
    ASSERT_EQ(icons.getComponentCount(), 1);
    EXPECT_TRUE(HasStyle(icons.getComponent(0), IconStyle(match_data::kCurse)));
    EXPECT_EQ(InvokedIcons(*opponent).getComponentCount(), 0);
}

TEST_F(HUDIconTest, TheLocalPlayersIconsSendTheirCommands) {
    const Container& bar = hud.get_panel(0)->get_spell_bar().get_container();
    Click(CentreOf(*bar.getComponent(3)));
    Click(CentreOf(*bar.getComponent(0)));
    // Spells count from 1, so icon 3 sends 4 and icon 0 sends 1.
    EXPECT_EQ(commands.Take(), (std::vector<Delivered>{{Korrin::KR_MSG_ADD_SPELL, 4}, {Korrin::KR_MSG_ADD_SPELL, 1}}));

    local->add_invoked_spell(match_data::kAttack);
    local->add_invoked_spell(match_data::kHeal);
    Pump();
    Click(CentreOf(*InvokedIcons(*local).getComponent(1)));
    // The number is the place in the list, not the spell. The Take above must have emptied the
    // log, or the two adds would turn up here again.
    EXPECT_EQ(commands.Take(), (std::vector<Delivered>{{Korrin::KR_MSG_REMOVE_SPELL, 1}}));
}

TEST_F(HUDIconTest, TheOtherPanelsIconsAreSilent) {
    opponent->add_invoked_spell(match_data::kAttack);
    Pump();
    const Container& bar = hud.get_panel(1)->get_spell_bar().get_container();
    for (int i = 0; i < 5; ++i) {
        Click(CentreOf(*bar.getComponent(i)));
    }
    Click(CentreOf(*InvokedIcons(*opponent).getComponent(0)));
    EXPECT_TRUE(commands.Take().empty());
}

TEST_F(HUDIconTest, TheIconsOfAPanelReplacedOnTheDisplayStillWork) {
    // A computer opponent in slot 0 takes the local player's index 0: the local panel, built
    // first, stays on the display without its panel object.
    hud.clear();
    Add(QD_CONTROLLER_COMPUTER, 0);
    hud.init(mWindow);
    ASSERT_NE(&hud.get_panel(0)->get_avatar(), local);
    const auto* const localPanel = static_cast<const Container*>(hud.get_display()->getComponent(0));
    // A panel's children are the bar holder, the background, then the spell bar, whose icon 2
    // stands for spell 3.
    auto* const localBar = static_cast<const Container*>(localPanel->getComponent(2));
    auto* const icon = static_cast<Button*>(localBar->getComponent(2));
    // Fired directly, since both panels lie at slot 0's place and a click there could reach the
    // newer icon instead.
    icon->getCallback().fire(icon);
    EXPECT_EQ(commands.Take(), (std::vector<Delivered>{{Korrin::KR_MSG_ADD_SPELL, 3}}));
}
