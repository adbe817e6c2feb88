#pragma once
// One avatar's quarter of the display, at its arena slot: the life and mana gauges on their
// background, the spell bar and the invoked list. The components belong to the display, which
// deletes them; a panel dropped before that leaves its components on the display unchanged.

#include "QD_HUDGauge.h"
#include "QD_HUDInvokedList.h"
#include "QD_HUDSpellBar.h"

#include <optional>

class Container;
class QD_Avatar;

class QD_HUDPanel {
public:
    // Built on the owner (the display) at the avatar's slot, 0-3, with its life, mana and invoked
    // spells as they are; only a live panel's icons send commands.
    QD_HUDPanel(const QD_Avatar& iAvatar, Container& iOwner, bool iLive);

    void show_life();
    void show_mana();
    void show_invoked_spells();

    const QD_Avatar& get_avatar() const { return mAvatar; }
    Container& get_container() const { return *mContainer; }
    Container& get_bar_holder() const { return *mBarHolder; }
    const QD_HUDGauge& get_life_gauge() const { return *mLifeGauge; }
    const QD_HUDGauge& get_mana_gauge() const { return *mManaGauge; }
    const QD_HUDSpellBar& get_spell_bar() const { return *mSpellBar; }
    const QD_HUDInvokedList& get_invoked_list() const { return *mInvokedList; }

private:
    const QD_Avatar& mAvatar;
    Container* mContainer;
    Container* mBarHolder;
    std::optional<QD_HUDGauge> mLifeGauge;
    std::optional<QD_HUDGauge> mManaGauge;
    std::optional<QD_HUDSpellBar> mSpellBar;
    std::optional<QD_HUDInvokedList> mInvokedList;
};
