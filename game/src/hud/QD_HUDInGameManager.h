#pragma once
// The heads-up display of a match: one panel per player, in the quarter of the screen of its
// arena slot, kept up to date from the avatars' messages (192 life, 193 mana, 194 and 195 the
// invoked spells).

#include "QD_HUDPanel.h"

#include "avatar/QD_Avatar.h"

#include "KR_Entity.h"

#include <cstdint>
#include <memory>

class Container;

class QD_HUDInGameManager : public Korrin::KR_Entity {
public:
    static QD_HUDInGameManager& getSingleton();

    QD_HUDInGameManager(const QD_HUDInGameManager&) = delete;
    QD_HUDInGameManager& operator=(const QD_HUDInGameManager&) = delete;

    // At the start of a match: a full-screen display on the owner with a panel for each avatar of
    // the avatar manager, stored by its player index. Only the local avatar's icons send commands.
    // A display still built is cleared first.
    void init(Container* iOwner);
    // At the end of a match, while the owner still exists: the panels and the display go.
    void clear();

    // Null where no avatar has the player index.
    const QD_HUDPanel* get_panel(std::uint32_t iPlayerIndex) const;
    Container* get_display() const { return mDisplay; }

    // Messages of avatars without a panel change nothing.
    bool receiveMessage(Korrin::KR_Message* iMessage) override;

private:
    QD_HUDInGameManager() = default;
    ~QD_HUDInGameManager() override = default;

    QD_HUDPanel* find_panel(const QD_Avatar& iAvatar) const;

    Container* mOwner = nullptr;
    Container* mDisplay = nullptr;
    std::unique_ptr<QD_HUDPanel> mPanels[QD_PLAYER_COUNT];
};
