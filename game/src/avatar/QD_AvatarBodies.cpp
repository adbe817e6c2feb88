/*
 * Keeps one body pointer per player place in a single shared table and starts animations through
 * it. Reads and writes pass the same index check, so a bad player index throws before the array is
 * touched.
 */
#include "QD_AvatarBodies.h"

#include "KR_Exception.h"
#include "body/RhBody.h"

namespace {

constexpr float kBlendSeconds = 0.1f;

int CheckedPlayer(const int player) {
    if (player < 0 || player >= QD_AvatarBodies::kPlayerCount) {
        StringBase<char> text("no avatar body for player index ");
        text << static_cast<std::int32_t>(player);
        KR_THROW(text);
    }
    return player;
}

} // namespace

QD_AvatarBodies& QD_AvatarBodies::getSingleton() {
    static QD_AvatarBodies bodies;
    return bodies;
}

void QD_AvatarBodies::set_body(const int player, RhBody* const body) {
    mBodies[std::size_t(CheckedPlayer(player))] = body;
}

RhBody* QD_AvatarBodies::get_body(const int player) const {
    return mBodies[std::size_t(CheckedPlayer(player))];
}

void QD_AvatarBodies::play_anim(const int player, const int slot, const bool loop) {
    // A place whose body is not set holds null, so an avatar can change state without one.
    if (RhBody* const body = get_body(player)) {
        body->playBonesGroupAnim(slot, loop, 1.0f, kBlendSeconds, 0);
    }
}

bool QD_AvatarBodies::is_track_active(const int player, const unsigned bonesGroup) const {
    const RhBody* const body = get_body(player);
    return body != nullptr && body->isTrackActive(bonesGroup, 0);
}
