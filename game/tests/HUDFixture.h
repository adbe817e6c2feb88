#pragma once
// The heads-up display over the kit's recording GUI, with invisible looks in the styles of its
// bars and icons and a silent sound manager for the clicks, and avatars of the real avatar manager reading the small
// match data set.

#include "FrontFixture.h"
#include "MatchData.h"
#include "SilentSound.h"

#include "avatar/QD_Avatar.h"
#include "avatar/QD_AvatarManager.h"
#include "data/QD_GameTables.h"
#include "hud/QD_HUDInGameManager.h"

#include "KR_MessagePump.h"

#include "gui/Button.h"
#include "gui/ButtonG.h"

#include <cstdint>

class HUDTest : public FrontTest {
protected:
    static constexpr int kLifeBarBackStyle = 62;
    static constexpr int kFirstIconStyle = 65;

    void SetUp() override {
        FrontTest::SetUp();
        InstallSilentSound(mApplication);
        const int styleCount = kFirstIconStyle + QD_CLASS_COUNT * QD_SPELL_COUNT;
        mStyles->reserveStyles(styleCount);
        for (int style = kLifeBarBackStyle; style < styleCount; ++style) {
            mStyles->setComponentGS(style, new ButtonGSInvisible(0));
        }
        match_data::WriteAll();
    }
    void TearDown() override {
        hud.clear();
        avatars.set_local_avatar(nullptr);
        Pump();
        avatars.clear();
        Pump();
        FrontTest::TearDown();
    }

    // A prepared black mage in the slot; a computer opponent's player index is its slot.
    QD_Avatar& Add(const std::uint32_t controllerId, const std::uint32_t slot) {
        QD_Avatar& avatar = *avatars.get_avatar(avatars.create_avatar(match_data::kClass, 0));
        avatar.set_controller_id(controllerId);
        avatar.set_slot(slot);
        avatar.prepare_for_match();
        return avatar;
    }
    static void Pump() { Korrin::KR_MessagePump::getSingleton()->update(); }

    bool HasStyle(const Component* const iButton, const int iStyle) const {
        return static_cast<const Button*>(iButton)->getButtonG()->getStyle() == mStyles->getButtonGS(iStyle);
    }
    static int IconStyle(const int iSpell) { return kFirstIconStyle + match_data::kClass * QD_SPELL_COUNT + iSpell; }

    QD_HUDInGameManager& hud = QD_HUDInGameManager::getSingleton();
    QD_AvatarManager& avatars = QD_AvatarManager::getSingleton();
};
