#pragma once
// The rule that ends a match: once one of the two teams has no avatar alive, the other has won.

class QD_Avatar;

class QD_TeamVictory {
public:
    // The avatar manager's avatars as they stand now.
    static QD_TeamVictory of_avatars();

    // Whether a team has no avatar alive.
    bool is_decided() const { return !(mAlive[0] && mAlive[1]); }
    // Whether the avatar's team still has an avatar alive: in a decided match, whether it won.
    bool has_won(const QD_Avatar& avatar) const;

private:
    // By team: team 0, and every other team number as the second.
    bool mAlive[2] = {false, false};
};
