// The manager of the heads-up display: panels found by the player index whatever the slot, kept
// up to date by the avatars' messages, and gone with the display when the match ends.

#include "HUDFixture.h"

#include "hud/QD_HUDPanel.h"

namespace {

// Reads the manager's state through get_panel, the component tree and the widths of the bars
// rather than from drawn pixels. The tests add avatars first and then call init, which builds the
// panels from the avatars as they are at that moment; later changes show once Pump has delivered
// the avatars' messages. A full bar is 100 pixels wide, so a width reads as a percentage.
class HUDInGameManagerTest : public HUDTest {
protected:
    static int LifeWidth(const QD_HUDPanel* const iPanel) { return iPanel->get_life_gauge().get_bar().getWidth(); }
    static int ManaWidth(const QD_HUDPanel* const iPanel) { return iPanel->get_mana_gauge().get_bar().getWidth(); }
    static int InvokedCount(const QD_HUDPanel* const iPanel) {
        return iPanel->get_invoked_list().get_container().getComponentCount();
    }
};

} // namespace

TEST_F(HUDInGameManagerTest, OnlyThePlayersOfTheMatchHavePanels) {
    Add(0, 0);
    Add(QD_CONTROLLER_COMPUTER, 1);
    Add(QD_UNASSIGNED, QD_UNASSIGNED);
    hud.init(mWindow);
    EXPECT_NE(hud.get_panel(0), nullptr);
    EXPECT_NE(hud.get_panel(1), nullptr);
    // QD_UNASSIGNED is looked up too, so that the avatar without a player cannot sit under that
    // value as if it were an index.
    for (const std::uint32_t index : {2u, 3u, 4u, QD_UNASSIGNED}) {
        EXPECT_EQ(hud.get_panel(index), nullptr) << index;
    }
    EXPECT_EQ(hud.get_display()->getComponentCount(), 2);
    EXPECT_EQ(mWindow->getComponentCount(), 1);
}

TEST_F(HUDInGameManagerTest, APanelIsPlacedByItsSlotAndFoundByItsPlayerIndex) {
    // A client's player index 1 in slot 3; a computer opponent's index is its slot.
    QD_Avatar& client = Add(1, 3);
    QD_Avatar& computer = Add(QD_CONTROLLER_COMPUTER, 2);
    hud.init(mWindow);
    ASSERT_NE(hud.get_panel(1), nullptr);
    ASSERT_NE(hud.get_panel(2), nullptr);
    EXPECT_EQ(&hud.get_panel(1)->get_avatar(), &client);
    EXPECT_EQ(&hud.get_panel(2)->get_avatar(), &computer);
    // Slot 3 is the lower right quarter of the 640x480 display. Placed by its index 1, the
    // client's panel would be at (320, 0).
    EXPECT_EQ(hud.get_panel(1)->get_container().getPosition(), Point2i(320, 240));
    EXPECT_EQ(hud.get_panel(2)->get_container().getPosition(), Point2i(0, 240));
    EXPECT_EQ(hud.get_panel(0), nullptr);
    // Slot 3 is occupied, but nobody has player index 3.
    EXPECT_EQ(hud.get_panel(3), nullptr);
}

TEST_F(HUDInGameManagerTest, EveryMessageReachesThePanelOfItsAvatarsPlayerIndex) {
    QD_Avatar& local = Add(0, 0);
    QD_Avatar& client = Add(2, 3);
    hud.init(mWindow);
    const QD_HUDPanel* const localPanel = hud.get_panel(0);
    const QD_HUDPanel* const clientPanel = hud.get_panel(2);
    ASSERT_NE(clientPanel, nullptr);

    client.set_life(25);
    client.set_mana(10);
    client.add_invoked_spell(match_data::kAttack);
    client.add_invoked_spell(match_data::kHeal);
    Pump();
    EXPECT_EQ(LifeWidth(clientPanel), 25);
    // Mana 10 of 50 is a fifth, so 20 of the bar's 100 pixels.
    EXPECT_EQ(ManaWidth(clientPanel), 20);
    EXPECT_EQ(InvokedCount(clientPanel), 2);
    client.remove_invoked_spell(0);
    Pump();
    EXPECT_EQ(InvokedCount(clientPanel), 1);
    // The other panel saw none of it.
    EXPECT_EQ(LifeWidth(localPanel), 100);
    EXPECT_EQ(ManaWidth(localPanel), 100);
    EXPECT_EQ(InvokedCount(localPanel), 0);
    local.set_life(1);
    Pump();
    EXPECT_EQ(LifeWidth(localPanel), 1);
    EXPECT_EQ(LifeWidth(clientPanel), 25);
}

TEST_F(HUDInGameManagerTest, TwoAvatarsOfOnePlayerIndexLeaveTheFirstPanelUnchanged) {
    QD_Avatar& first = Add(QD_CONTROLLER_COMPUTER, 2);
    QD_Avatar& second = Add(2, 2);
    hud.init(mWindow);
    ASSERT_EQ(&hud.get_panel(2)->get_avatar(), &second);
    ASSERT_EQ(hud.get_display()->getComponentCount(), 2) << "both on the display";
    // The first panel's life bar: its panel's bar holder's first child.
    const auto* const firstPanel = static_cast<const Container*>(hud.get_display()->getComponent(0));
    // Taken from the component tree, because get_panel(2) returns the second avatar's panel.
    const Component* const firstLife = static_cast<const Container*>(firstPanel->getComponent(0))->getComponent(0);
    ASSERT_NE(firstPanel, &hud.get_panel(2)->get_container());
    first.set_life(10);
    second.set_life(70);
    Pump();
    EXPECT_EQ(LifeWidth(hud.get_panel(2)), 70) << "the stored panel shows its own avatar only";
    // The first avatar's life is 10, but its bar keeps the width it was built with, as the panel
    // stored for index 2 is the other one.
    EXPECT_EQ(firstLife->getWidth(), 100);
}

TEST_F(HUDInGameManagerTest, ClearTakesTheDisplayAwayAndANewMatchStartsAfresh) {
    QD_Avatar& avatar = Add(0, 0);
    // Clearing before the first init must do no harm.
    hud.clear();
    hud.init(mWindow);
    hud.clear();
    EXPECT_EQ(mWindow->getComponentCount(), 0);
    EXPECT_EQ(hud.get_display(), nullptr);
    EXPECT_EQ(hud.get_panel(0), nullptr);
    avatar.set_life(30);
    avatar.add_invoked_spell(match_data::kAttack);
    // These messages are delivered while there is no panel to take them.
    Pump();
    hud.clear();

    hud.init(mWindow);
    hud.init(mWindow);
    EXPECT_EQ(mWindow->getComponentCount(), 1) << "a second init replaces the display";
    // Fetched after the second init, which replaces the panels of the first.
    const QD_HUDPanel* const panel = hud.get_panel(0);
    // Life and spell were changed while no display stood, so the panel must have read them from
    // the avatar when it was built.
    EXPECT_EQ(LifeWidth(panel), 30);
    EXPECT_EQ(InvokedCount(panel), 1);
    avatar.set_life(60);
    avatar.add_invoked_spell(match_data::kHeal);
    Pump();
    EXPECT_EQ(LifeWidth(panel), 60);
    EXPECT_EQ(InvokedCount(panel), 2);
}
