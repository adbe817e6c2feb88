#pragma once
// Owns every avatar of the game by its network id and knows the local player's. It announces
// each avatar added (197), updated (198) and removed (199), and applies the heads-up display's
// spell commands to the local avatar with the packets that go with them.

#include "KR_Entity.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class QD_Avatar;

class QD_AvatarManager : public Korrin::KR_Entity {
public:
    using Avatars = std::map<std::uint16_t, std::unique_ptr<QD_Avatar>>;

    static QD_AvatarManager& getSingleton();

    QD_AvatarManager(const QD_AvatarManager&) = delete;
    QD_AvatarManager& operator=(const QD_AvatarManager&) = delete;

    // A new avatar (its class file read) under a net id that is neither 0 nor in use; exceptions
    // of the class file add nothing.
    std::uint16_t create_avatar(int classIndex, int sex);
    // Stores the avatar under the id, which becomes its net id, and sends 197; an avatar held
    // under that id before is removed without a 199.
    void add_avatar(std::uint16_t netid, std::unique_ptr<QD_Avatar> avatar);
    // Updates the avatar of the id (slot, controller, and a changed class or sex with the numbers
    // of its class file; 198), or adds a new one with these values (197). A class file that throws
    // leaves the avatar as it was and sends nothing.
    void add_or_update_avatar(std::uint16_t netid, int classIndex, int sex, std::uint32_t controllerId,
                              std::uint32_t slot);
    // Sends 199 with the avatar's player index and removes it; false when the id is absent.
    bool remove_avatar(std::uint16_t netid);
    // Removes every avatar, announcing each with 199 in net id order.
    void clear();

    // The first avatar in net id order whose player index is i; for 4, the first computer opponent.
    QD_Avatar* find_by_player_index(std::uint32_t index) const;
    // Null for an absent id; nothing is added.
    QD_Avatar* get_avatar(std::uint16_t netid) const;
    const Avatars& get_avatars() const { return mAvatars; }
    std::size_t get_count() const { return mAvatars.size(); }
    QD_Avatar* get_local_avatar() const { return mLocalAvatar; }
    // The avatar must be one of the manager's, or null.
    void set_local_avatar(QD_Avatar* const avatar) { mLocalAvatar = avatar; }

    // Runs every avatar's effects; the match does not call it.
    void update();

    // 64, 65 (apply a spell command here) and 128, 129 (forward it to the server); nothing
    // without a local avatar.
    bool receiveMessage(Korrin::KR_Message* message) override;

private:
    QD_AvatarManager();
    ~QD_AvatarManager() override;

    // A removed avatar leaves the match and every reference to it at once, and is deleted once
    // no queued message names it.
    void retire(std::unique_ptr<QD_Avatar> avatar);
    void delete_delivered();

    Avatars mAvatars;
    std::vector<std::unique_ptr<QD_Avatar>> mRetired;
    QD_Avatar* mLocalAvatar = nullptr;
};
