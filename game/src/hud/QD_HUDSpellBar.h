#pragma once
// The column of the five spell icons of an avatar's class (spells 1-5 of its book), which the
// local player clicks to invoke them.

#include "QD_HUDIconAction.h"

#include <vector>

class Container;
class Rect2i;

class QD_HUDSpellBar {
public:
    static constexpr int ICON_COUNT = 5;

    // The column at the rectangle of the owner; only a live bar's icons send commands.
    QD_HUDSpellBar(Container& iOwner, const Rect2i& iRect, int iClass, bool iLive);

    Container& get_container() const { return *mContainer; }
    const std::vector<QD_HUDIconAction>& get_actions() const { return mActions; }

private:
    Container* mContainer;
    std::vector<QD_HUDIconAction> mActions;
};
