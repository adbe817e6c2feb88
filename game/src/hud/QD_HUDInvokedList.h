#pragma once
// The column of the spells an avatar has invoked and not yet cast, one icon each in the queue's
// order; the local player clicks one to remove it.

#include "QD_HUDIconAction.h"

#include <vector>

class Container;
class QD_Avatar;
class Rect2i;

class QD_HUDInvokedList {
public:
    // The column at the rectangle of the owner, empty; only a live list's icons send commands.
    QD_HUDInvokedList(Container& iOwner, const Rect2i& iRect, const QD_Avatar& iAvatar, bool iLive);

    // The icons again from the avatar's invoked spells.
    void rebuild();

    Container& get_container() const { return *mContainer; }
    const std::vector<QD_HUDIconAction>& get_actions() const { return mActions; }

private:
    const QD_Avatar& mAvatar;
    Container* mContainer;
    std::vector<QD_HUDIconAction> mActions;
    bool mLive;
};
