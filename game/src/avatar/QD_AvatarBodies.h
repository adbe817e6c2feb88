#pragma once
// The animated body of the avatar in each player place, so that the avatar's states and the
// computer opponents can start and time its animations. The table holds no reference: the arena's
// scene manager, which builds the bodies, keeps them alive while they are in it.

#include <array>

class RhBody;

class QD_AvatarBodies {
public:
    static constexpr int kPlayerCount = 4;

    static QD_AvatarBodies& getSingleton();

    QD_AvatarBodies(const QD_AvatarBodies&) = delete;
    QD_AvatarBodies& operator=(const QD_AvatarBodies&) = delete;

    // Each throws Korrin::Exception for a player index outside 0..3.
    void set_body(int player, RhBody* body);
    RhBody* get_body(int player) const;
    // Plays the slot on bone group 0 at speed 1 with a 0.1 s cross-fade; nothing without a body.
    void play_anim(int player, int slot, bool loop);
    // Whether track 0 of the bone group plays an animation; false without a body.
    bool is_track_active(int player, unsigned bonesGroup) const;

private:
    QD_AvatarBodies() = default;
    ~QD_AvatarBodies() = default;

    std::array<RhBody*, kPlayerCount> mBodies{};
};
