/*
 * Builds one avatar's quarter of the display and refreshes its parts on request. The constructor
 * mirrors the panel into its quarter of the owner, then mirrors the bar holder and the two icon
 * columns inside the panel. The show methods read the avatar's current values, so a caller only
 * has to say which part changed.
 */
#include "QD_HUDPanel.h"

#include "QD_HUDLayout.h"

#include "avatar/QD_Avatar.h"

#include "gui/Button.h"

namespace {

constexpr int kLifeBarBackStyle = 62;
constexpr int kLifeBarStyle = 63;
constexpr int kEnergyBarStyle = 64;

// Given for the top-left panel; each column holds five icons.
constexpr int kColumnHeight = QD_HUD_ICON_SIZE * QD_HUDSpellBar::ICON_COUNT;
constexpr Rect2i kBarHolder(52, 15, 150, 25);
constexpr Rect2i kSpellBar(52, 45, QD_HUD_ICON_SIZE, kColumnHeight);
// Ends at x 47, five pixels short of the spell bar at 52; mirroring keeps that gap.
constexpr Rect2i kInvokedList(15, 15, QD_HUD_ICON_SIZE, kColumnHeight);
// In the bar holder, on every panel.
constexpr Rect2i kLifeBar(50, 0, 100, 10);
// Both bars end at the holder's right edge, 50 + 100 = 150, and this one at its bottom, 15 + 10 =
// 25, so larger bars need a larger holder.
constexpr Rect2i kManaBar(50, 15, 100, 10);
// The background takes its own place per slot: it is not mirrored.
constexpr Point2i kBackgroundAt[] = {{45, 6}, {105, 6}, {45, 191}, {105, 191}};
constexpr Point2i kBackgroundSize(170, 40);

Rect2i InPanel(const Rect2i& iRect, const std::uint32_t iSlot) {
    return QD_HUDMirror(iRect, iSlot, QD_HUD_PANEL_WIDTH, QD_HUD_PANEL_HEIGHT);
}

Button* NewBar(const Rect2i& iRect, const int iStyle) {
    auto* const bar = new Button(iRect, "", iStyle, "", 0);
    bar->setEnabled(false);
    return bar;
}

} // namespace

QD_HUDPanel::QD_HUDPanel(const QD_Avatar& iAvatar, Container& iOwner, const bool iLive)
    : mAvatar(iAvatar),
      mContainer(QD_NewHUDContainer(QD_HUDMirror(Rect2i(0, 0, QD_HUD_PANEL_WIDTH, QD_HUD_PANEL_HEIGHT),
                                                 iAvatar.get_slot(), iOwner.getWidth(), iOwner.getHeight()))) {
    const std::uint32_t slot = iAvatar.get_slot();
    iOwner.addComponent(mContainer);
    mBarHolder = QD_NewHUDContainer(InPanel(kBarHolder, slot));
    mContainer->addComponent(mBarHolder);
    // The slot indexes a table of four without a check, so a panel may only be built for an avatar
    // whose slot is below 4.
    mContainer->addComponent(NewBar(Rect2i(kBackgroundAt[slot], kBackgroundSize), kLifeBarBackStyle));
    mLifeGauge.emplace(*mBarHolder, NewBar(kLifeBar, kLifeBarStyle), iAvatar);
    mManaGauge.emplace(*mBarHolder, NewBar(kManaBar, kEnergyBarStyle), iAvatar);
    mSpellBar.emplace(*mContainer, InPanel(kSpellBar, slot), iAvatar.get_class(), iLive);
    mInvokedList.emplace(*mContainer, InPanel(kInvokedList, slot), iAvatar, iLive);
    // Messages only tell of later changes, so the first values are shown here, once the gauges and
    // the list exist.
    show_life();
    show_mana();
    show_invoked_spells();
}

void QD_HUDPanel::show_life() {
    mLifeGauge->set_ratio(mAvatar.get_life(), mAvatar.get_life_max());
}

void QD_HUDPanel::show_mana() {
    mManaGauge->set_ratio(mAvatar.get_mana(), mAvatar.get_mana_max());
}

void QD_HUDPanel::show_invoked_spells() {
    mInvokedList->rebuild();
}
