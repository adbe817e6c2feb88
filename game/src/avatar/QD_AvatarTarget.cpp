/*
 * Chooses an avatar's opponent, turns its body to face it and tracks both lives. Target changes
 * here go through set_target, which rebuilds the watched lives, so the pointer to an old target's
 * life is dropped with it.
 */
#include "QD_Avatar.h"

#include "QD_AvatarBodies.h"
#include "QD_AvatarManager.h"

#include "arena/QD_Heading.h"

#include "body/RhBody.h"
#include "core/TsCore_Math.h"

namespace {

// By player index: the opponent taken first when it lives, and the one taken otherwise.
constexpr std::uint32_t kCandidates[QD_PLAYER_COUNT][2] = {{1, 3}, {0, 2}, {3, 1}, {2, 0}};
constexpr int kOwnLife = 0;
constexpr int kTargetLife = 1;

} // namespace

std::uint32_t QD_Avatar::get_player_index() const {
    return mControllerId == QD_CONTROLLER_COMPUTER ? mSlot : mControllerId;
}

RhBody* QD_Avatar::get_body() const {
    const std::uint32_t player = get_player_index();
    // The range check comes first because the body table throws for an index outside it.
    return player < std::uint32_t(QD_PLAYER_COUNT) ? QD_AvatarBodies::getSingleton().get_body(int(player)) : nullptr;
}

void QD_Avatar::set_target(QD_Avatar* const target) {
    mTarget = target;
    refresh_watched_lives();
    if (target != nullptr) {
        turn_to_target(*target);
    }
}

void QD_Avatar::select_next_target() {
    if (is_dead()) {
        return;
    }
    const QD_AvatarManager& avatars = QD_AvatarManager::getSingleton();
    // With at most two avatars there is no other opponent to move to, so the present target stays,
    // even a dead one.
    if (mTarget != nullptr && avatars.get_count() <= 2) {
        return;
    }
    set_target(nullptr);
    const std::uint32_t player = get_player_index();
    if (player >= std::uint32_t(QD_PLAYER_COUNT)) {
        return;
    }
    QD_Avatar* const first = avatars.find_by_player_index(kCandidates[player][0]);
    // Player 0 takes 1, or 3 when 1 is absent or dead. The second choice may be null, which leaves
    // no target.
    set_target(first != nullptr && !first->is_dead() ? first : avatars.find_by_player_index(kCandidates[player][1]));
}

// The heading about the vertical that turns the body's z axis towards the target.
void QD_Avatar::turn_to_target(const QD_Avatar& target) {
    RhBody* const own = get_body();
    const RhBody* const other = target.get_body();
    if (own == nullptr || other == nullptr) {
        return;
    }
    const ts::math::Vec3 offset = other->location - own->location;
    // A target straight above or below gives no heading, so the rotation stays.
    if (offset.x == 0.0f && offset.z == 0.0f) {
        return;
    }
    own->rotation = ts::math::Quat(QD_heading_towards(offset), ts::math::Vec3(0.0f, 1.0f, 0.0f));
    own->SetDirty();
}

void QD_Avatar::refresh_watched_lives() {
    mWatchedLives.clear();
    // Addresses are stored, not copies, so later reads follow each change of life.
    mWatchedLives[kOwnLife] = &mLife;
    if (mTarget != nullptr) {
        mWatchedLives[kTargetLife] = mTarget->get_life_ptr();
    }
}

std::int16_t QD_Avatar::get_watched_value(const int entry) const {
    const auto watched = mWatchedLives.find(entry);
    return watched != mWatchedLives.end() ? *watched->second : 0;
}
