/*
 * Takes a snapshot of which side still has a living avatar. Without any avatar both flags stay
 * false: the match counts as decided and neither side has won.
 */
#include "QD_TeamVictory.h"

#include "avatar/QD_Avatar.h"
#include "avatar/QD_AvatarManager.h"

namespace {

int SideOf(const QD_Avatar& avatar) {
    return avatar.get_team() != 0 ? 1 : 0;
}

} // namespace

QD_TeamVictory QD_TeamVictory::of_avatars() {
    QD_TeamVictory victory;
    for (const auto& [netid, avatar] : QD_AvatarManager::getSingleton().get_avatars()) {
        if (!avatar->is_dead()) {
            victory.mAlive[SideOf(*avatar)] = true;
        }
    }
    return victory;
}

bool QD_TeamVictory::has_won(const QD_Avatar& avatar) const {
    return mAlive[SideOf(avatar)];
}
