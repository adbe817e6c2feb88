/*
 * Stores avatars by net id and controls how they enter and leave the game. Every removal, whether
 * by id, by replacement or by clearing, ends in retire, which cuts the references to the avatar
 * and parks it until the message pump has no message carrying its address. Spell commands arrive
 * through the links made in the constructor and act on the local avatar and its AI layer.
 */
#include "QD_AvatarManager.h"

#include "QD_Avatar.h"
#include "QD_AvatarTestHooks.h"
#include "ai/QD_AILayer.h"
#include "ai/QD_AILayerManager.h"

#include "KR_Message.h"
#include "KR_MessagePump.h"

#include <utility>

namespace {

constexpr Korrin::KR_MESSAGETYPE kCommands[] = {Korrin::KR_MSG_APPLY_ADD_SPELL, Korrin::KR_MSG_FORWARD_ADD_SPELL,
                                                Korrin::KR_MSG_APPLY_REMOVE_SPELL, Korrin::KR_MSG_FORWARD_REMOVE_SPELL};

void Announce(const Korrin::KR_MESSAGETYPE type, const std::uint32_t value) {
    Korrin::KR_MessagePump::sendMessage(type, value, 0.0f);
}

} // namespace

QD_AvatarManager& QD_AvatarManager::getSingleton() {
    static QD_AvatarManager manager;
    return manager;
}

QD_AvatarManager::QD_AvatarManager() {
    for (const Korrin::KR_MESSAGETYPE type : kCommands) {
        Korrin::KR_MessagePump::getSingleton()->linkForMessage(type, this);
    }
}

// The pump was made before the manager, so it is still there.
QD_AvatarManager::~QD_AvatarManager() {
    for (const Korrin::KR_MESSAGETYPE type : kCommands) {
        Korrin::KR_MessagePump::getSingleton()->unlinkForMessage(type, this);
    }
}

void QD_ResetAvatarManagerLinks() {
    QD_AvatarManager& manager = QD_AvatarManager::getSingleton();
    Korrin::KR_MessagePump* const pump = Korrin::KR_MessagePump::getSingleton();
    for (const Korrin::KR_MESSAGETYPE type : kCommands) {
        // Unlinking first keeps a link that is still in place from being added twice.
        pump->unlinkForMessage(type, &manager);
        pump->linkForMessage(type, &manager);
    }
}

std::uint16_t QD_AvatarManager::create_avatar(const int classIndex, const int sex) {
    auto avatar = std::make_unique<QD_Avatar>(classIndex, sex);
    std::uint16_t netid = avatar->get_net_id();
    // The proposed id may be 0 after the counter wraps, or already taken by an avatar added under
    // a given id. With 1 and 2 in use, a proposed 1 becomes 3. At least one id must be free for
    // the loop to end.
    while (netid == 0 || mAvatars.count(netid) != 0) {
        ++netid;
    }
    add_avatar(netid, std::move(avatar));
    return netid;
}

void QD_AvatarManager::add_avatar(const std::uint16_t netid, std::unique_ptr<QD_Avatar> avatar) {
    avatar->set_net_id(netid);
    std::unique_ptr<QD_Avatar>& entry = mAvatars[netid];
    // The new avatar is already in the map when the old one is retired. If the old one was the
    // local avatar, retire clears that pointer and the new one does not inherit it;
    // set_local_avatar must be called again.
    std::unique_ptr<QD_Avatar> replaced = std::exchange(entry, std::move(avatar));
    if (replaced != nullptr) {
        retire(std::move(replaced));
    }
    Announce(Korrin::KR_MSG_AVATAR_ADDED, netid);
}

void QD_AvatarManager::add_or_update_avatar(const std::uint16_t netid, const int classIndex, const int sex,
                                            const std::uint32_t controllerId, const std::uint32_t slot) {
    if (QD_Avatar* const avatar = get_avatar(netid)) {
        if (classIndex != avatar->get_class() || sex != avatar->get_sex()) {
            avatar->change_class_and_sex(classIndex, sex);
        }
        avatar->set_slot(slot);
        avatar->set_controller_id(controllerId);
        Announce(Korrin::KR_MSG_AVATAR_UPDATED, netid);
        return;
    }
    auto avatar = std::make_unique<QD_Avatar>(classIndex, sex);
    // Slot and controller are set before the avatar is added, so whoever handles the added message
    // can already find it by player index.
    avatar->set_slot(slot);
    avatar->set_controller_id(controllerId);
    add_avatar(netid, std::move(avatar));
}

bool QD_AvatarManager::remove_avatar(const std::uint16_t netid) {
    const auto found = mAvatars.find(netid);
    if (found == mAvatars.end()) {
        return false;
    }
    // The added and updated messages carry the net id, but this one carries the player index, so
    // it is read while the avatar is still at hand.
    Announce(Korrin::KR_MSG_AVATAR_REMOVED, found->second->get_player_index());
    std::unique_ptr<QD_Avatar> avatar = std::move(found->second);
    // The emptied entry must go before retire runs, because its loop dereferences every avatar
    // left in the map.
    mAvatars.erase(found);
    retire(std::move(avatar));
    return true;
}

void QD_AvatarManager::clear() {
    Avatars avatars = std::move(mAvatars);
    // A moved-from map is valid but its contents are unspecified, so it is emptied explicitly
    // before retire walks it.
    mAvatars.clear();
    for (auto& [netid, avatar] : avatars) {
        Announce(Korrin::KR_MSG_AVATAR_REMOVED, avatar->get_player_index());
        retire(std::move(avatar));
    }
}

void QD_AvatarManager::retire(std::unique_ptr<QD_Avatar> avatar) {
    if (mLocalAvatar == avatar.get()) {
        mLocalAvatar = nullptr;
    }
    // The layer and the other avatars' targets are released before the avatar is parked, since
    // delete_delivered below may destroy it at once when no message is waiting.
    QD_AILayerManager::getSingleton().remove_layer(*avatar);
    for (const auto& [netid, other] : mAvatars) {
        if (other->get_target() == avatar.get()) {
            other->set_target(nullptr);
        }
    }
    avatar->withdraw();
    mRetired.push_back(std::move(avatar));
    delete_delivered();
}

void QD_AvatarManager::delete_delivered() {
    const Korrin::KR_MessagePump* const pump = Korrin::KR_MessagePump::getSingleton();
    std::erase_if(mRetired, [pump](const std::unique_ptr<QD_Avatar>& avatar) {
        // Messages such as the life change carry the avatar's address as their data, so that
        // address is what the pump is asked about. An avatar still named there stays parked until
        // a later call.
        return !pump->is_queued(std::uintptr_t(avatar.get()));
    });
}

QD_Avatar* QD_AvatarManager::find_by_player_index(const std::uint32_t index) const {
    for (const auto& [netid, avatar] : mAvatars) {
        const std::uint32_t controller = avatar->get_controller_id();
        // A computer opponent matches on its slot or on the controller id all computers share; any
        // other avatar matches on its controller id alone, whatever its slot holds. If two avatars
        // match, the lower net id wins.
        if ((controller == QD_CONTROLLER_COMPUTER && avatar->get_slot() == index) || controller == index) {
            return avatar.get();
        }
    }
    return nullptr;
}

QD_Avatar* QD_AvatarManager::get_avatar(const std::uint16_t netid) const {
    const auto found = mAvatars.find(netid);
    return found != mAvatars.end() ? found->second.get() : nullptr;
}

void QD_AvatarManager::update() {
    delete_delivered();
    for (const auto& [netid, avatar] : mAvatars) {
        avatar->update_effects();
    }
}

bool QD_AvatarManager::receiveMessage(Korrin::KR_Message* const message) {
    if (mLocalAvatar == nullptr) {
        return true;
    }
    const QD_AILayer* const layer = QD_AILayerManager::getSingleton().find_layer(*mLocalAvatar);
    // For the two apply commands the number means different things: an add takes a place in the
    // spell book, a remove takes a place in the invoked queue.
    const auto value = std::uint16_t(message->getDatas());
    switch (message->getMessageType()) {
    case Korrin::KR_MSG_APPLY_ADD_SPELL:
        // The local change comes first and happens even without a layer. The forward commands
        // below leave the local queue alone and do nothing without one.
        mLocalAvatar->add_invoked_spell(value);
        if (layer != nullptr) {
            layer->send_top_spell();
        }
        break;
    case Korrin::KR_MSG_APPLY_REMOVE_SPELL:
        mLocalAvatar->remove_invoked_spell(value);
        if (layer != nullptr) {
            layer->send_spell_removed(value);
        }
        break;
    case Korrin::KR_MSG_FORWARD_ADD_SPELL:
        if (layer != nullptr) {
            layer->request_spell_add(value);
        }
        break;
    case Korrin::KR_MSG_FORWARD_REMOVE_SPELL:
        if (layer != nullptr) {
            layer->request_spell_remove(value);
        }
        break;
    default:
        break;
    }
    return true;
}
