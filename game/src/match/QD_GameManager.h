#pragma once
// Turns the front end's commands into a match: carries each command out here or forwards it to the
// server, sets up a solo match or the network, runs the lobby, starts the match and tears the
// network down when the player leaves. It keeps the four controller slots that the main menu shows
// as the player panels.

#include "QD_Lobby.h"

#include "KR_Entity.h"

#include <cstdint>

class QD_Avatar;
class QD_PlayerCursors;

// Values of the game mode (command 2); other values are other menu pages.
enum QD_GameMode : int {
    QD_GAME_MODE_MENU = 0,
    QD_GAME_MODE_SOLO = 1,
    QD_GAME_MODE_NETWORK = 2,
};

class QD_GameManager : public Korrin::KR_Entity {
public:
    static constexpr int SLOT_COUNT = 4;

    static QD_GameManager* getSingleton();
    // For tests: the next getSingleton makes a fresh manager.
    static void destroy_singleton();

    ~QD_GameManager() override;
    QD_GameManager(const QD_GameManager&) = delete;
    QD_GameManager& operator=(const QD_GameManager&) = delete;

    // Once per frame: the message pump, the ticks, then the lobby while a network match is set up.
    void update();
    bool receiveMessage(Korrin::KR_Message* message) override;

    int get_state() const { return mGameMode; }
    void set_state(int state);
    std::uint8_t get_selection() const { return mSelection; }
    void set_selection(std::uint8_t value);
    bool is_started() const { return mStarted; }
    // Arena of the class, every avatar prepared, then message 203.
    void start_match(int avatarClass);
    // A new avatar of the avatar manager, placed.
    QD_Avatar& create_avatar(int avatarClass, int sex, std::uint32_t controller, std::uint32_t slot);

    // The avatar shown in slot 0-3; null when the slot is empty or its avatar is already gone.
    QD_Avatar* get_slot_avatar(int slot) const;
    void take_slot(QD_Avatar& avatar);
    void refresh_slot(const QD_Avatar& avatar);
    void free_slot(std::uint8_t slot);

    // The front end's cursors; null until it has them.
    void set_cursors(QD_PlayerCursors* const cursors) { mCursors = cursors; }
    QD_PlayerCursors* get_cursors() const { return mCursors; }

private:
    struct Slot {
        QD_Avatar* avatar;
        // Checked against the avatar manager before the pointer is used.
        std::uint16_t netid;
    };

    QD_GameManager();

    void on_game_mode_changed(int mode);
    void tear_down();
    void set_up_solo();
    void set_up_network();
    void create_local_avatar();
    void on_start();
    void add_computer_opponents();
    void choose_character(std::uint32_t choice, bool forward);

    bool mStarted = false;
    Slot mSlots[SLOT_COUNT] = {};
    std::uint8_t mSelection = 0;
    int mGameMode = 0;
    QD_PlayerCursors* mCursors = nullptr;
    QD_Lobby mLobby;
};
