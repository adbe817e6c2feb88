#pragma once
// One mage in a match: its class and sex, the characteristics and capabilities of its class file,
// its life and mana, its spell book and the queue of spells it is asked to cast, its target and
// its place among the players.

#include "data/QD_GameTables.h"
#include "spell/QD_InvokedEffect.h"
#include "spell/QD_Spell.h"

#include "KR_Entity.h"
#include "KR_StateMachine.h"
#include "KR_Timer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class QD_Projectile;

// Indices of the characteristics, in the order of QD_CHARACTERISTICS.
enum QD_Characteristic : int {
    QD_INTELLIGENCE = 0,
    QD_MANA_REGEN = 1,
    QD_ACCURACY = 2,
    QD_SURVIVAL = 3,
    QD_AURA = 4,
    QD_EMPATHY = 5,
};

// Arena slots, and the controller ids of human players (0 the server's), run from 0 to 3.
constexpr int QD_PLAYER_COUNT = 4;
// Controller id of an avatar played by the computer.
constexpr std::uint32_t QD_CONTROLLER_COMPUTER = 4;
// Slot and controller id of an avatar not yet placed.
constexpr std::uint32_t QD_UNASSIGNED = 6;
// At most this many spells wait in the invoked queue.
constexpr std::size_t QD_MAX_INVOKED_SPELLS = 5;
// The states of StateHandler, numbered alike by the avatar's computer-opponent layer (which alone
// enters 2, think); the action of a computer opponent names one.
constexpr int QD_AVATAR_STATE_COUNT = 10;

class QD_Avatar : public Korrin::KR_StateMachine, public Korrin::KR_Entity {
public:
    // Takes the next net id and reads the class file of the class and sex. A file that cannot be
    // opened is reported and leaves life, mana, their maxima, characteristics and capabilities at
    // 0. Throws Korrin::Exception for a key that is not a class file's.
    QD_Avatar(int classIndex, int sex);
    ~QD_Avatar() override;
    QD_Avatar(const QD_Avatar&) = delete;
    QD_Avatar& operator=(const QD_Avatar&) = delete;

    // At the start of a match: full life and mana (no messages), intelligence 90 for a computer
    // opponent, a fresh book of the 15 spells of the class and sex with an empty invoked queue,
    // the projectile flags cleared, and the projectile messages linked. Exceptions of the spell
    // files go to the caller.
    void prepare_for_match();

    std::int16_t get_life() const { return mLife; }
    std::int16_t get_mana() const { return mMana; }
    std::int16_t get_life_max() const { return mLifeMax; }
    std::int16_t get_mana_max() const { return mManaMax; }
    void set_life_max(const std::int16_t life) { mLifeMax = life; }
    void set_mana_max(const std::int16_t mana) { mManaMax = mana; }
    std::int16_t* get_life_ptr() { return &mLife; }
    bool is_dead() const { return mLife <= 0; }

    // Characteristics and capabilities keep the low 8 bits of what is stored.
    int get_characteristic(int index) const;
    void set_characteristic(int index, int value);
    int get_capability(int index) const;
    void set_capability(int index, int value);
    const int* get_characteristics() const { return mCharacteristics; }

    const std::vector<std::unique_ptr<QD_Spell>>& get_spell_book() const { return mSpellBook; }
    // Entries point into the spell book.
    std::vector<QD_Spell*>& get_invoked_spells() { return mInvokedSpells; }

    int get_class() const { return mClass; }
    int get_sex() const { return mSex; }
    void set_class(const int classIndex) { mClass = classIndex; }
    void set_sex(const int sex) { mSex = sex; }
    void set_class_and_sex(const int classIndex, const int sex) {
        mClass = classIndex;
        mSex = sex;
    }

    std::uint16_t get_net_id() const { return mNetId; }
    void set_net_id(const std::uint16_t netId) { mNetId = netId; }
    std::uint32_t get_slot() const { return mSlot; }
    void set_slot(const std::uint32_t slot) { mSlot = slot; }
    std::uint32_t get_controller_id() const { return mControllerId; }
    void set_controller_id(const std::uint32_t controllerId) { mControllerId = controllerId; }
    int get_team() const { return mTeam; }
    void set_team(const int team) { mTeam = team; }
    bool is_ready() const { return mReady != 0; }
    void set_ready(const std::uint8_t ready) { mReady = ready; }
    QD_Avatar* get_target() const { return mTarget; }
    bool is_protected() const { return mProtected != 0; }
    void set_protected(const std::uint8_t value) { mProtected = value; }
    bool has_cursed() const { return mCursed != 0; }
    void set_cursed(const std::uint8_t value) { mCursed = value; }
    bool is_shielded() const { return mShielded != 0; }
    bool has_created() const { return mCreated != 0; }
    bool has_launched() const { return mLaunched != 0; }
    QD_Projectile* get_own_projectile() const { return mOwnProjectile; }

    // The projectile events of a match.
    bool receiveMessage(Korrin::KR_Message* message) override;

protected:
    // The avatar's states: 0 not started, 1 idle, 3 attack, 4 hit, 5 dead, 6 curse, 7 protect,
    // 8 heal and 9 summon cast.
    bool StateHandler(Korrin::StateMachineEvent event, std::uint32_t state) override;

private:
    void read_class_file(const char* path);
    void link_projectile_messages();
    void unlink_projectile_messages();

    int mClass;
    int mSex;
    int mCharacteristics[QD_CHARACTERISTIC_COUNT] = {};
    std::uint8_t mCapabilities[QD_CAPABILITY_COUNT] = {};
    Korrin::KR_Timer mRegenerationTimer;
    std::int16_t mLife = 0;
    std::int16_t mLifeMax = 0;
    std::int16_t mMana = 0;
    std::int16_t mManaMax = 0;
    QD_Avatar* mTarget = nullptr;
    std::vector<std::unique_ptr<QD_Spell>> mSpellBook;
    std::vector<QD_Spell*> mInvokedSpells;
    std::unique_ptr<Korrin::KR_Timer> mCastTimer;
    std::vector<std::unique_ptr<QD_InvokedEffect>> mInvokedEffects;
    std::uint16_t mNetId;
    std::uint32_t mSlot = QD_UNASSIGNED;
    std::uint32_t mControllerId = QD_UNASSIGNED;
    std::uint8_t mReady = 0;
    std::uint8_t mLaunched = 0;
    std::uint8_t mCreated = 0;
    QD_Projectile* mOwnProjectile = nullptr;
    std::uint8_t mShielded = 0;
    std::map<int, std::int16_t*> mWatchedLives;
    int mTeam = 0;
    std::uint8_t mCursed = 0;
    std::uint8_t mProtected = 0;
    // The projectile messages are linked once, however often a match is prepared.
    bool mLinked = false;
};
