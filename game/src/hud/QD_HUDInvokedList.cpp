/*
 * Keeps a column of icons in step with an avatar's invoked spells by building all of them anew on
 * every rebuild.
 */
#include "QD_HUDInvokedList.h"

#include "QD_HUDLayout.h"

#include "avatar/QD_Avatar.h"

#include "gui/Button.h"

QD_HUDInvokedList::QD_HUDInvokedList(Container& iOwner, const Rect2i& iRect, const QD_Avatar& iAvatar, const bool iLive)
    : mAvatar(iAvatar), mContainer(QD_NewHUDContainer(iRect)), mLive(iLive) {
    iOwner.addComponent(mContainer);
    mActions.reserve(QD_MAX_INVOKED_SPELLS);
}

void QD_HUDInvokedList::rebuild() {
    // The column holds nothing but its icons.
    mContainer->deleteAllComponents();
    // These actions point at the icons just deleted.
    mActions.clear();
    const std::vector<QD_Spell*>& spells = mAvatar.get_invoked_spells();
    for (std::size_t j = 0; j < spells.size(); ++j) {
        Button* const icon = QD_NewHUDIcon(static_cast<int>(j), mAvatar.get_class(), spells[j]->get_id());
        mContainer->addComponent(icon);
        // The value is the place in the queue, not the spell's id, so two equal spells stay
        // distinct.
        mActions.emplace_back(*icon, static_cast<std::uint8_t>(j), QD_HUDIconAction::INVOKED_LIST, mLive);
    }
}
