#pragma once
// The avatars that play through one client's connection, kept by the server as the session's data.
// The avatar manager owns the avatars; the list only points at them.

#include "kr_network/KR_SessionData.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Korrin {
class KR_Session;
} // namespace Korrin

class QD_Avatar;

class QD_SessionAvatars : public Korrin::KR_SessionData {
public:
    // Null for a session that plays no avatar.
    static QD_SessionAvatars* of(const Korrin::KR_Session& session);
    // The session's list, which the session no longer holds; null for a session that plays no avatar.
    static std::unique_ptr<QD_SessionAvatars> take(Korrin::KR_Session& session);

    const std::vector<QD_Avatar*>& get_avatars() const { return mAvatars; }

    // Nothing when the avatar is already listed.
    void add(QD_Avatar* avatar);
    // The others keep their order; nothing when the avatar is not listed.
    void remove(const QD_Avatar* avatar);
    bool contains(std::uint16_t netid) const;
    // Whether one of the avatars is the player of that index.
    bool plays(std::uint32_t playerIndex) const;

private:
    std::vector<QD_Avatar*> mAvatars;
};
