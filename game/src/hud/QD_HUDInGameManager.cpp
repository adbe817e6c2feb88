/*
 * Ties the avatars' change messages to the panels that show them for the length of a match. init
 * links the messages, builds the display on its owner and gives the placed avatars their panels;
 * receiveMessage then looks up the panel of the avatar in the message and redraws only the part
 * concerned. A non-null mDisplay marks a built display, and clear needs the owner alive because it
 * deletes the display through it.
 */
#include "QD_HUDInGameManager.h"

#include "QD_HUDLayout.h"

#include "avatar/QD_AvatarManager.h"

#include "KR_Message.h"
#include "KR_MessagePump.h"

#include "gui/Container.h"

namespace {

constexpr Korrin::KR_MESSAGETYPE kWatched[] = {Korrin::KR_MSG_AVATAR_MANA_CHANGED, Korrin::KR_MSG_AVATAR_LIFE_CHANGED,
                                               Korrin::KR_MSG_AVATAR_SPELLS_CHANGED,
                                               Korrin::KR_MSG_AVATAR_SPELL_REMOVED};

} // namespace

QD_HUDInGameManager& QD_HUDInGameManager::getSingleton() {
    static QD_HUDInGameManager manager;
    return manager;
}

void QD_HUDInGameManager::init(Container* const iOwner) {
    clear();
    Korrin::KR_MessagePump* const pump = Korrin::KR_MessagePump::getSingleton();
    for (const Korrin::KR_MESSAGETYPE type : kWatched) {
        pump->linkForMessage(type, this);
    }
    mOwner = iOwner;
    mDisplay = QD_NewHUDContainer(Rect2i(0, 0, QD_HUD_WIDTH, QD_HUD_HEIGHT));
    mOwner->addComponent(mDisplay);
    const QD_AvatarManager& avatars = QD_AvatarManager::getSingleton();
    for (const auto& [netid, avatar] : avatars.get_avatars()) {
        const std::uint32_t index = avatar->get_player_index();
        // Avatars not yet placed have no quarter of the screen.
        if (index >= QD_PLAYER_COUNT || avatar->get_slot() >= QD_PLAYER_COUNT) {
            continue;
        }
        // The array place comes from the player index, the place on screen from the arena slot,
        // which is why both were range-checked above.
        mPanels[index] = std::make_unique<QD_HUDPanel>(*avatar, *mDisplay, avatar.get() == avatars.get_local_avatar());
    }
}

void QD_HUDInGameManager::clear() {
    // init calls clear unconditionally, so the first match and a second clear in a row must both
    // pass through here without effect.
    if (mDisplay == nullptr) {
        return;
    }
    // Unlinked here, so that each match links once.
    Korrin::KR_MessagePump* const pump = Korrin::KR_MessagePump::getSingleton();
    for (const Korrin::KR_MESSAGETYPE type : kWatched) {
        pump->unlinkForMessage(type, this);
    }
    // The panels hold plain pointers to components inside the display, so they go before it does.
    for (std::unique_ptr<QD_HUDPanel>& panel : mPanels) {
        panel.reset();
    }
    mOwner->deleteComponent(mDisplay);
    mDisplay = nullptr;
    mOwner = nullptr;
}

const QD_HUDPanel* QD_HUDInGameManager::get_panel(const std::uint32_t iPlayerIndex) const {
    return iPlayerIndex < QD_PLAYER_COUNT ? mPanels[iPlayerIndex].get() : nullptr;
}

QD_HUDPanel* QD_HUDInGameManager::find_panel(const QD_Avatar& iAvatar) const {
    const std::uint32_t index = iAvatar.get_player_index();
    QD_HUDPanel* const panel = index < QD_PLAYER_COUNT ? mPanels[index].get() : nullptr;
    // Of two avatars sharing a player index, only the one whose panel was built last is shown.
    return panel != nullptr && &panel->get_avatar() == &iAvatar ? panel : nullptr;
}

bool QD_HUDInGameManager::receiveMessage(Korrin::KR_Message* const iMessage) {
    // The data word is the avatar's address: a sender must pass a live avatar, never null, as it
    // is dereferenced at once.
    QD_HUDPanel* const panel = find_panel(*reinterpret_cast<const QD_Avatar*>(iMessage->getDatas()));
    if (panel == nullptr) {
        return true;
    }
    switch (iMessage->getMessageType()) {
    case Korrin::KR_MSG_AVATAR_LIFE_CHANGED:
        panel->show_life();
        break;
    case Korrin::KR_MSG_AVATAR_MANA_CHANGED:
        panel->show_mana();
        break;
    // Of the four linked types, both spell messages land here, since either one changes the list.
    default:
        panel->show_invoked_spells();
        break;
    }
    return true;
}
