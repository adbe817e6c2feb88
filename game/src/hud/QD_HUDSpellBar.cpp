/*
 * Fills the spell column with one icon per spell of the class and gives each icon its action, icon
 * 0 standing for spell 1 and icon 4 for spell 5.
 */
#include "QD_HUDSpellBar.h"

#include "QD_HUDLayout.h"

#include "gui/Button.h"

QD_HUDSpellBar::QD_HUDSpellBar(Container& iOwner, const Rect2i& iRect, const int iClass, const bool iLive)
    : mContainer(QD_NewHUDContainer(iRect)) {
    iOwner.addComponent(mContainer);
    mActions.reserve(ICON_COUNT);
    for (int i = 0; i < ICON_COUNT; ++i) {
        const int spell = i + 1;
        Button* const icon = QD_NewHUDIcon(i, iClass, spell);
        mContainer->addComponent(icon);
        mActions.emplace_back(*icon, static_cast<std::uint8_t>(spell), QD_HUDIconAction::SPELL_BAR, iLive);
    }
}
