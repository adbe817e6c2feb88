/*
 * Drives the game from menu command to running match. A command arriving in receiveMessage is sent
 * out again as its apply or forward twin, and the work is done when that twin is received. A
 * change of mode sets up or tears down the network, the lobby and the avatars; a start adds
 * computer opponents, prepares the avatars and tells the clients. Once the match has started,
 * update leaves the lobby alone until the return to the menu clears the flag. The slot table runs
 * beside this, following the avatar messages.
 */
#include "QD_GameManager.h"

#include "avatar/QD_Avatar.h"

#include "arena/QD_SceneManager.h"
#include "avatar/QD_AvatarManager.h"
#include "data/QD_GameTables.h"
#include "net/QD_PacketWriter.h"

#include "KR_Log.h"
#include "KR_Message.h"
#include "KR_MessagePump.h"
#include "KR_TickManager.h"
#include "kr_network/KR_NetworkManager.h"

#include <cstdlib>

using namespace Korrin;

namespace {

QD_GameManager* gGameManager = nullptr;

// The constructor links and the destructor unlinks exactly these types, so a new case in
// receiveMessage also needs its type here.
constexpr KR_MESSAGETYPE LINKS[] = {
    KR_MSG_ADD_SPELL,
    KR_MSG_REMOVE_SPELL,
    KR_MSG_CHANGE_GAME_MODE,
    KR_MSG_GAME_MODE_CHANGED,
    KR_MSG_APPLY_CHANGE_GAME_MODE,
    KR_MSG_AVATAR_ADDED,
    KR_MSG_AVATAR_UPDATED,
    KR_MSG_AVATAR_REMOVED,
    KR_MSG_START_MATCH,
    KR_MSG_APPLY_START_MATCH,
    KR_MSG_CHOOSE_CHARACTER,
    KR_MSG_APPLY_CHOOSE_CHARACTER,
    KR_MSG_FORWARD_CHOOSE_CHARACTER,
    KR_MSG_MENU_SELECTION,
    KR_MSG_APPLY_MENU_SELECTION,
};

struct Form {
    int avatarClass;
    int sex;
};

// The computer opponents of a server that plays alone, in slots 1 to 3.
constexpr Form ALONE_OPPONENTS[] = {{4, 0}, {1, 1}, {0, 0}};
// With one client, the slots it leaves free.
constexpr Form CLIENT_OPPONENT = {0, 0};

// Asked afresh on each call, because setting up a solo match or the network can change the mode.
bool IsServer() {
    return KR_NetworkManager::getSingleton()->get_mode() == E_MODE_SERVER;
}

} // namespace

QD_GameManager* QD_GameManager::getSingleton() {
    if (gGameManager == nullptr) {
        gGameManager = new QD_GameManager;
    }
    return gGameManager;
}

// This also unlinks the messages and destroys the lobby; pointers from an earlier getSingleton
// dangle afterwards.
void QD_GameManager::destroy_singleton() {
    delete gGameManager;
    gGameManager = nullptr;
}

QD_GameManager::QD_GameManager() : mLobby(*this) {
    for (const KR_MESSAGETYPE type : LINKS) {
        KR_MessagePump::getSingleton()->linkForMessage(type, this);
    }
}

QD_GameManager::~QD_GameManager() {
    for (const KR_MESSAGETYPE type : LINKS) {
        KR_MessagePump::getSingleton()->unlinkForMessage(type, this);
    }
}

void QD_GameManager::update() {
    KR_MessagePump::getSingleton()->update();
    KR_TickManager::getSingleton()->update();
    // The lobby is stepped only before the match starts, so that it does not read packets meant
    // for the match.
    if (!mStarted && mGameMode == QD_GAME_MODE_NETWORK) {
        mLobby.update_lobby();
    }
}

bool QD_GameManager::receiveMessage(KR_Message* const message) {
    const KR_MESSAGETYPE type = message->getMessageType();
    const std::uintptr_t data = message->getDatas();
    // Commands have the lowest message values. The other types in LINKS must lie above
    // KR_MSG_MENU_SELECTION, or they would be sent round again instead of reaching the switch.
    if (type <= KR_MSG_MENU_SELECTION) {
        // A change of game mode is this machine's own: the server takes none, and a client must be
        // able to leave its lobby.
        const bool forward = type != KR_MSG_CHANGE_GAME_MODE && mGameMode == QD_GAME_MODE_NETWORK &&
                             KR_NetworkManager::getSingleton()->get_mode() == E_MODE_CLIENT;
        // Adding the offset turns a command into its twin, so the command, apply and forward
        // values must keep the same order. A client in a network game forwards a start command,
        // while a solo match, which runs in server mode, applies it here.
        KR_MessagePump::sendMessage(
            static_cast<KR_MESSAGETYPE>(type + (forward ? kKrMsgForwardToServer : kKrMsgApplyHere)), data, 0.0f);
        return true;
    }
    QD_AvatarManager& avatars = QD_AvatarManager::getSingleton();
    switch (type) {
    case KR_MSG_APPLY_CHANGE_GAME_MODE:
        set_state(static_cast<int>(data));
        break;
    case KR_MSG_GAME_MODE_CHANGED:
        on_game_mode_changed(static_cast<int>(data));
        break;
    case KR_MSG_APPLY_START_MATCH:
        on_start();
        break;
    case KR_MSG_APPLY_CHOOSE_CHARACTER:
    case KR_MSG_FORWARD_CHOOSE_CHARACTER:
        choose_character(static_cast<std::uint8_t>(data), type == KR_MSG_FORWARD_CHOOSE_CHARACTER);
        break;
    case KR_MSG_APPLY_MENU_SELECTION:
        set_selection(static_cast<std::uint8_t>(data));
        break;
    case KR_MSG_AVATAR_ADDED:
        // The message carries a netid and not a pointer, so an avatar removed before delivery is
        // simply not found.
        if (QD_Avatar* const avatar = avatars.get_avatar(static_cast<std::uint16_t>(data))) {
            take_slot(*avatar);
        }
        break;
    case KR_MSG_AVATAR_UPDATED:
        if (const QD_Avatar* const avatar = avatars.get_avatar(static_cast<std::uint16_t>(data))) {
            refresh_slot(*avatar);
        }
        break;
    case KR_MSG_AVATAR_REMOVED:
        // Unlike the two messages above, this one carries the slot index.
        free_slot(static_cast<std::uint8_t>(data));
        break;
    default:
        break;
    }
    return true;
}

// The mode changes at once, but its work is done only when the message comes back to
// on_game_mode_changed.
void QD_GameManager::set_state(const int state) {
    mGameMode = state;
    KR_MessagePump::sendMessage(KR_MSG_GAME_MODE_CHANGED, static_cast<std::uintptr_t>(state), 0.0f);
}

void QD_GameManager::set_selection(const std::uint8_t value) {
    // An unchanged value sends no message, so receivers hear of real changes only.
    if (value != mSelection) {
        mSelection = value;
        KR_MessagePump::sendMessage(KR_MSG_MENU_SELECTION_CHANGED, value, 0.0f);
    }
}

// Modes outside these three leave the network, the lobby and the avatars as they are.
void QD_GameManager::on_game_mode_changed(const int mode) {
    switch (mode) {
    case QD_GAME_MODE_MENU:
        tear_down();
        break;
    case QD_GAME_MODE_SOLO:
        set_up_solo();
        break;
    case QD_GAME_MODE_NETWORK:
        set_up_network();
        break;
    default:
        break;
    }
}

// The lobby closes before the avatars are cleared, because ending its sessions still reads the
// netids of their avatars.
void QD_GameManager::tear_down() {
    KR_NetworkManager::getSingleton()->disconnect();
    mLobby.close();
    QD_AvatarManager::getSingleton().clear();
    // The next network match has a lobby again.
    mStarted = false;
}

// Server mode makes this machine carry out its own commands. The opponent is placed here as player
// 1, since on_start adds computer opponents to network matches only.
void QD_GameManager::set_up_solo() {
    KR_NetworkManager::getSingleton()->set_mode(E_MODE_SERVER);
    create_local_avatar();
    const int avatarClass = std::rand() % QD_CLASS_COUNT;
    const int sex = std::rand() % QD_SEX_COUNT;
    create_avatar(avatarClass, sex, QD_CONTROLLER_COMPUTER, 1);
}

// The configuration is read before the lobby opens, because open picks its packet source by the
// network mode. A client creates no avatar here: it receives them in the avatar list and learns
// which is its own from the controller packet.
void QD_GameManager::set_up_network() {
    KR_Session* session = nullptr;
    KR_NetworkManager::getSingleton()->parse_from_file("network.conf", session);
    mLobby.open();
    KIT_LOG(LOG_KIND_INFO, "QD_GameManager::set_up_network", "network is initialized...");
    if (IsServer()) {
        create_local_avatar();
    }
}

// The local player of a server is number 0 in both controller and slot, which is why the lobby
// hands out numbers from 1.
void QD_GameManager::create_local_avatar() {
    QD_Avatar& avatar = create_avatar(0, 0, 0, 0);
    QD_AvatarManager::getSingleton().set_local_avatar(&avatar);
    KIT_LOG(LOG_KIND_INFO, "QD_GameManager::create_local_avatar", "local avatar created...");
}

// The avatar manager keeps the avatar, so the reference holds only until it is removed there. A
// human player gets the same number as controller and slot; a computer opponent has
// QD_CONTROLLER_COMPUTER and is told apart by its slot.
QD_Avatar& QD_GameManager::create_avatar(const int avatarClass, const int sex, const std::uint32_t controller,
                                         const std::uint32_t slot) {
    QD_AvatarManager& avatars = QD_AvatarManager::getSingleton();
    QD_Avatar& avatar = *avatars.get_avatar(avatars.create_avatar(avatarClass, sex));
    avatar.set_controller_id(controller);
    avatar.set_slot(slot);
    return avatar;
}

void QD_GameManager::on_start() {
    const QD_Avatar* const local = QD_AvatarManager::getSingleton().get_local_avatar();
    // A second start in the same frame would place a second set of opponents.
    if (mStarted || local == nullptr) {
        return;
    }
    // The local player's class decides the arena, and the start packet carries it so that the
    // clients load the same one.
    const int arena = local->get_class();
    if (IsServer() && mGameMode == QD_GAME_MODE_NETWORK) {
        add_computer_opponents();
    }
    start_match(arena);
    if (IsServer()) {
        // The list must go ahead of the start: a client stops reading lobby packets once its match
        // has started and would not learn of the new opponents.
        mLobby.send_avatar_list();
        send_packet_to_all({.id = QD_PACKET_MATCH_START, .avatarClass = static_cast<std::uint8_t>(arena)});
    }
}

// With no client, slots 1, 2 and 3 get class 4 sex 0, class 1 sex 1 and class 0 sex 0. With one
// client as player 1, slots 2 and 3 both get class 0 sex 0. With two or more, the free slots stay
// empty.
void QD_GameManager::add_computer_opponents() {
    const std::uint32_t clients = mLobby.count_clients();
    if (clients > 1) {
        return;
    }
    QD_AvatarManager& avatars = QD_AvatarManager::getSingleton();
    // Every player index stays unique: the opponents take the slots no player holds.
    for (std::uint32_t slot = 1; slot < QD_PLAYER_COUNT; ++slot) {
        if (avatars.find_by_player_index(slot) == nullptr) {
            const Form form = clients == 0 ? ALONE_OPPONENTS[slot - 1] : CLIENT_OPPONENT;
            create_avatar(form.avatarClass, form.sex, QD_CONTROLLER_COMPUTER, slot);
        }
    }
}

void QD_GameManager::start_match(const int avatarClass) {
    QD_SceneManager::getSingleton().set_arena(avatarClass);
    for (const auto& [netid, avatar] : QD_AvatarManager::getSingleton().get_avatars()) {
        avatar->prepare_for_match();
    }
    // Set before the message goes out, so its receivers already find is_started true. A client
    // gets here from the start packet, where it also ends the lobby's reading loop.
    mStarted = true;
    KR_MessagePump::sendMessage(KR_MSG_MATCH_STARTS, 0, 0.0f);
}

// A form packs class and sex into one number, class * QD_SEX_COUNT + sex; with two sexes, form 5
// is class 2, sex 1. A forwarded choice changes nothing here: the avatar follows when the server
// sends the choice back.
void QD_GameManager::choose_character(const std::uint32_t form, const bool forward) {
    QD_AvatarManager& avatars = QD_AvatarManager::getSingleton();
    const QD_Avatar* const local = avatars.get_local_avatar();
    if (local == nullptr || form >= QD_FORM_COUNT) {
        return;
    }
    const QD_Packet choice{.id = QD_PACKET_CHARACTER_CHOICE,
                           .netid = local->get_net_id(),
                           .avatarClass = static_cast<std::uint8_t>(form / QD_SEX_COUNT),
                           .sex = static_cast<std::uint8_t>(form % QD_SEX_COUNT)};
    if (forward) {
        // A client's only session is its server's.
        send_packet_to_all(choice);
        return;
    }
    avatars.add_or_update_avatar(choice.netid, choice.avatarClass, choice.sex, local->get_controller_id(),
                                 local->get_slot());
    KR_LOG(LOG_KIND_INFO, "QD_GameManager::choose_character", "local avatar changed to %s", QD_AVATAR_NAMES[form]);
    if (IsServer()) {
        send_packet_to_all(choice);
    }
}

QD_Avatar* QD_GameManager::get_slot_avatar(const int slot) const {
    if (slot < 0 || slot >= SLOT_COUNT || mSlots[slot].avatar == nullptr) {
        return nullptr;
    }
    const Slot& held = mSlots[slot];
    // The stored pointer is only compared until the manager confirms it under its netid, so an
    // avatar that has been deleted is not dereferenced.
    return QD_AvatarManager::getSingleton().get_avatar(held.netid) == held.avatar ? held.avatar : nullptr;
}

void QD_GameManager::take_slot(QD_Avatar& avatar) {
    const std::uint32_t slot = avatar.get_player_index();
    // The first avatar keeps the slot; a later one with the same player index is ignored until
    // free_slot empties it.
    if (slot < SLOT_COUNT && mSlots[slot].avatar == nullptr) {
        mSlots[slot] = {&avatar, avatar.get_net_id()};
        KR_MessagePump::sendMessage(KR_MSG_SLOT_TAKEN, avatar.get_net_id(), 0.0f);
    }
}

void QD_GameManager::refresh_slot(const QD_Avatar& avatar) {
    const std::uint32_t slot = avatar.get_player_index();
    // An avatar that take_slot turned away holds no slot, so its updates are not announced.
    if (slot < SLOT_COUNT && mSlots[slot].avatar == &avatar) {
        KR_MessagePump::sendMessage(KR_MSG_SLOT_AVATAR_CHANGED, avatar.get_net_id(), 0.0f);
    }
}

void QD_GameManager::free_slot(const std::uint8_t slot) {
    if (slot < SLOT_COUNT && mSlots[slot].avatar != nullptr) {
        mSlots[slot] = {};
        // Carries the slot index, where the taken and changed messages carry a netid.
        KR_MessagePump::sendMessage(KR_MSG_SLOT_FREED, slot, 0.0f);
    }
}
