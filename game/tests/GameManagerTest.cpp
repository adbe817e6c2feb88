#include "ClassFiles.h"
#include "LobbyFixture.h"

#include "arena/QD_SceneManager.h"
#include "avatar/QD_Avatar.h"
#include "avatar/QD_AvatarManager.h"

#include "KR_Message.h"
#include "KR_MessagePump.h"
#include "KR_MessageType.h"
#include "kr_network/KR_NetworkManager.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Korrin;

namespace {

using Messages = std::vector<std::pair<int, int>>;

QD_AvatarManager& Avatars() {
    return QD_AvatarManager::getSingleton();
}

using GameManagerTest = LobbyTest;

// Reads the player panels when the menu is told of a new game mode, as the main menu does; linked
// after the game manager, it sees the avatars already removed.
class PanelReader : public KR_Entity {
public:
    PanelReader() { KR_MessagePump::getSingleton()->linkForMessage(KR_MSG_GAME_MODE_CHANGED, this); }
    ~PanelReader() override { KR_MessagePump::getSingleton()->unlinkForMessage(KR_MSG_GAME_MODE_CHANGED, this); }
    PanelReader(const PanelReader&) = delete;
    PanelReader& operator=(const PanelReader&) = delete;

    bool receiveMessage(KR_Message* const message) override {
        if (message->getDatas() == QD_GAME_MODE_MENU) {
            for (int slot = 0; slot < QD_GameManager::SLOT_COUNT; ++slot) {
                shown += QD_GameManager::getSingleton()->get_slot_avatar(slot) != nullptr ? 1 : 0;
            }
        }
        return true;
    }

    int shown = 0;
};

} // namespace

TEST_F(GameManagerTest, ASoloMatchIsTheLocalPlayerAndOneRandomOpponentWithoutNetwork) {
    MessageLog log({KR_MSG_GAME_MODE_CHANGED, KR_MSG_SLOT_TAKEN, KR_MSG_SLOT_FREED, KR_MSG_MATCH_STARTS});
    std::srand(11);
    const int opponentClass = std::rand() % QD_CLASS_COUNT;
    const int opponentSex = std::rand() % QD_SEX_COUNT;
    std::srand(11);

    Command(KR_MSG_CHANGE_GAME_MODE, QD_GAME_MODE_SOLO);
    EXPECT_EQ(game->get_state(), QD_GAME_MODE_SOLO);
    ASSERT_EQ(Avatars().get_count(), 2u);
    const QD_Avatar* const local = Avatars().get_local_avatar();
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->get_controller_id(), 0u);
    EXPECT_EQ(local->get_slot(), 0u);
    EXPECT_EQ(local->get_class(), 0);
    const QD_Avatar* const opponent = Avatars().find_by_player_index(1);
    ASSERT_NE(opponent, nullptr);
    EXPECT_EQ(opponent->get_controller_id(), QD_CONTROLLER_COMPUTER);
    EXPECT_EQ(opponent->get_class(), opponentClass);
    EXPECT_EQ(opponent->get_sex(), opponentSex);
    EXPECT_EQ(game->get_slot_avatar(0), local);
    EXPECT_EQ(game->get_slot_avatar(1), opponent);
    EXPECT_EQ(KR_NetworkManager::getSingleton()->get_mode(), E_MODE_SERVER) << "the rules run here";
    EXPECT_EQ(KR_NetworkManager::getSingleton()->get_number_of_players(), 0u);
    const int localId = local->get_net_id();
    const int opponentId = opponent->get_net_id();

    // The start adds nobody in a solo match, and a second start in the same frame changes nothing.
    KR_MessagePump::sendMessage(KR_MSG_START_MATCH, 0, 0.0f);
    Command(KR_MSG_START_MATCH, 0);
    EXPECT_TRUE(game->is_started());
    EXPECT_EQ(Avatars().get_count(), 2u);
    EXPECT_EQ(QD_SceneManager::getSingleton().get_arena(), 0);

    const PanelReader panels;
    Command(KR_MSG_CHANGE_GAME_MODE, QD_GAME_MODE_MENU);
    EXPECT_EQ(panels.shown, 0) << "no panel shows an avatar that is gone, although its slot is freed only later";
    EXPECT_FALSE(game->is_started());
    EXPECT_EQ(Avatars().get_count(), 0u);
    EXPECT_EQ(game->get_slot_avatar(0), nullptr);
    const Messages expected = {{KR_MSG_GAME_MODE_CHANGED, 1},   {KR_MSG_SLOT_TAKEN, localId},
                               {KR_MSG_SLOT_TAKEN, opponentId}, {KR_MSG_MATCH_STARTS, 0},
                               {KR_MSG_GAME_MODE_CHANGED, 0},   {KR_MSG_SLOT_FREED, 0},
                               {KR_MSG_SLOT_FREED, 1}};
    EXPECT_EQ(log.take(), expected);
}

TEST_F(GameManagerTest, OutsideANetworkedClientCommandsAreCarriedOutHere) {
    MessageLog log({KR_MSG_APPLY_ADD_SPELL, KR_MSG_APPLY_REMOVE_SPELL, KR_MSG_APPLY_CHANGE_GAME_MODE,
                    KR_MSG_APPLY_START_MATCH, KR_MSG_APPLY_CHOOSE_CHARACTER, KR_MSG_APPLY_MENU_SELECTION,
                    KR_MSG_FORWARD_ADD_SPELL, KR_MSG_FORWARD_CHOOSE_CHARACTER, KR_MSG_MENU_SELECTION_CHANGED});
    for (const KR_MESSAGETYPE command : {KR_MSG_ADD_SPELL, KR_MSG_REMOVE_SPELL, KR_MSG_CHANGE_GAME_MODE,
                                         KR_MSG_START_MATCH, KR_MSG_CHOOSE_CHARACTER}) {
        Command(command, 7);
    }
    EXPECT_EQ(game->get_state(), 7) << "another menu page";
    EXPECT_FALSE(game->is_started()) << "no local avatar to start with";
    // The selection is a byte and is announced only when it changes.
    Command(KR_MSG_MENU_SELECTION, 9);
    Command(KR_MSG_MENU_SELECTION, 9);
    Command(KR_MSG_MENU_SELECTION, 0x109);
    EXPECT_EQ(game->get_selection(), 9);
    const Messages expected = {
        {KR_MSG_APPLY_ADD_SPELL, 7},        {KR_MSG_APPLY_REMOVE_SPELL, 7},     {KR_MSG_APPLY_CHANGE_GAME_MODE, 7},
        {KR_MSG_APPLY_START_MATCH, 7},      {KR_MSG_APPLY_CHOOSE_CHARACTER, 7}, {KR_MSG_APPLY_MENU_SELECTION, 9},
        {KR_MSG_MENU_SELECTION_CHANGED, 9}, {KR_MSG_APPLY_MENU_SELECTION, 9},   {KR_MSG_APPLY_MENU_SELECTION, 0x109}};
    EXPECT_EQ(log.take(), expected);
}

TEST_F(GameManagerTest, BothAvatarsOfASoloMatchStartWithTheirOwnClassFiles) {
    class_files::WriteAll();
    Command(KR_MSG_CHANGE_GAME_MODE, QD_GAME_MODE_SOLO);
    // Class 6, male.
    Command(KR_MSG_CHOOSE_CHARACTER, 13);
    Command(KR_MSG_START_MATCH, 0);
    ASSERT_TRUE(game->is_started());
    ASSERT_EQ(Avatars().get_count(), 2u);
    EXPECT_EQ(Avatars().get_local_avatar()->get_class(), 6);
    EXPECT_EQ(Avatars().get_local_avatar()->get_sex(), 1);
    class_files::ExpectEachAvatarStartsWithItsFile();
}
