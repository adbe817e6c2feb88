#pragma once
// The avatars that play through one client's connection, kept by the server as the session's data.
// The avatar manager owns the avatars; the list only points at them.

#include <cstdint>
#include <vector>

class QD_Avatar;

class QD_SessionAvatars {
public:
    const std::vector<QD_Avatar*>& get_avatars() const { return mAvatars; }

    // Nothing when the avatar is already listed.
    void add(QD_Avatar* avatar);
    bool contains(std::uint16_t netid) const;
    // Whether one of the avatars is the player of that index.
    bool plays(std::uint32_t playerIndex) const;

private:
    std::vector<QD_Avatar*> mAvatars;
};
