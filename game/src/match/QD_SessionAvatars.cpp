/*
 * Finds a session's list and edits or searches it from front to back. The list holds bare pointers
 * that contains and plays read through, so an avatar must be removed from it before it is
 * destroyed.
 */
#include "QD_SessionAvatars.h"

#include "avatar/QD_Avatar.h"

#include "kr_network/KR_Session.h"

#include <algorithm>

// Only session avatar lists are ever a session's data.
QD_SessionAvatars* QD_SessionAvatars::of(const Korrin::KR_Session& session) {
    return static_cast<QD_SessionAvatars*>(session.get_session_data());
}

std::unique_ptr<QD_SessionAvatars> QD_SessionAvatars::take(Korrin::KR_Session& session) {
    // Ownership is given up as the base type and taken again as the list's own type; null passes
    // through unchanged. Destroying the result frees the list and leaves the avatars alone.
    return std::unique_ptr<QD_SessionAvatars>(static_cast<QD_SessionAvatars*>(session.take_session_data().release()));
}

void QD_SessionAvatars::add(QD_Avatar* const avatar) {
    if (std::ranges::find(mAvatars, avatar) == mAvatars.end()) {
        mAvatars.push_back(avatar);
    }
}

void QD_SessionAvatars::remove(const QD_Avatar* const avatar) {
    std::erase(mAvatars, avatar);
}

bool QD_SessionAvatars::contains(const std::uint16_t netid) const {
    return std::ranges::any_of(mAvatars,
                               [netid](const QD_Avatar* const avatar) { return avatar->get_net_id() == netid; });
}

bool QD_SessionAvatars::plays(const std::uint32_t playerIndex) const {
    return std::ranges::any_of(
        mAvatars, [playerIndex](const QD_Avatar* const avatar) { return avatar->get_player_index() == playerIndex; });
}
