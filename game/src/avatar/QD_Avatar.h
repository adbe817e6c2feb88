#pragma once
// One mage in a match: its class and sex, the characteristics and capabilities of its class file,
// its life and mana, its spell book and the queue of spells it is asked to cast, its target and
// its place among the players.

#include "QD_ClassNumbers.h"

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
class RhBody;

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
enum QD_AvatarState : std::uint32_t {
    QD_STATE_NONE = 0,
    QD_STATE_IDLE = 1,
    QD_STATE_THINK = 2,
    QD_STATE_ATTACK = 3,
    QD_STATE_HIT = 4,
    QD_STATE_DEAD = 5,
    QD_STATE_CURSE = 6,
    QD_STATE_PROTECT = 7,
    QD_STATE_HEAL = 8,
    QD_STATE_SUMMON = 9,
};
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
    std::int16_t get_life_max() const { return mNumbers.lifeMax; }
    std::int16_t get_mana_max() const { return mNumbers.manaMax; }
    void set_life_max(const std::int16_t life) { mNumbers.lifeMax = life; }
    void set_mana_max(const std::int16_t mana) { mNumbers.manaMax = mana; }
    // Each clamps to 0 .. the maximum and sends 192 (life) or 193 (mana) unless the value asked for
    // is the current one.
    void set_life(std::int16_t life);
    void set_mana(std::int16_t mana);
    void add_life(const std::int16_t delta) { set_life(std::int16_t(mLife + delta)); }
    void add_mana(const std::int16_t delta) { set_mana(std::int16_t(mMana + delta)); }
    std::int16_t* get_life_ptr() { return &mLife; }
    bool is_dead() const { return mLife <= 0; }

    // Characteristics and capabilities keep the low 8 bits of what is stored.
    int get_characteristic(int index) const;
    void set_characteristic(int index, int value);
    int get_capability(int index) const;
    void set_capability(int index, int value);
    const int* get_characteristics() const { return mNumbers.characteristics.data(); }

    const std::vector<std::unique_ptr<QD_Spell>>& get_spell_book() const { return mSpellBook; }
    // Entries point into the spell book.
    const std::vector<QD_Spell*>& get_invoked_spells() const { return mInvokedSpells; }
    // Appends spell book entry n (sending 194) unless five wait already; throws Korrin::Exception
    // for an n beyond the book.
    void add_invoked_spell(std::uint16_t number);
    // Removes queue entry i (sending 195) when there is one; throws for an i beyond the book.
    void remove_invoked_spell(std::uint16_t index);
    // Takes the front spell for a cast (sending 194), with a fresh cast timer for the next one;
    // throws when the queue is empty.
    void remove_top_spell();
    // The id of a random spell of the type among book entries 1-5 (a summon counts as an
    // attack), or -1 when there is none.
    int pick_spell_of_type(int type) const;
    // Runs down the invoked effects, dropping those whose time is up, then the cast timer.
    void update_effects();

    int get_class() const { return mClass; }
    int get_sex() const { return mSex; }
    // The index of the class and sex in the per-form tables (QD_AVATAR_NAMES, QD_BODY_MODELS, ...).
    int get_form() const { return mClass * QD_SEX_COUNT + mSex; }
    void set_class(const int classIndex) { mClass = classIndex; }
    void set_sex(const int sex) { mSex = sex; }
    void set_class_and_sex(const int classIndex, const int sex) {
        mClass = classIndex;
        mSex = sex;
    }
    // The class and sex with the numbers of their class file, read as the constructor reads them
    // but without a net id; when the reading throws, the avatar is left as it was.
    void change_class_and_sex(int classIndex, int sex);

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
    // The controller id, or the arena slot for a computer opponent: the avatar's place in the
    // arena, its body and its team.
    std::uint32_t get_player_index() const;
    // The body of the player index; null without one.
    RhBody* get_body() const;

    QD_Avatar* get_target() const { return mTarget; }
    // Stores the target, watches its life and turns to it; null clears it.
    void set_target(QD_Avatar* target);
    // A living avatar takes the next opponent by its player index when it has none or more than
    // two avatars play, and turns to it; without a candidate it is left without a target. It does
    // not throw then: the in-game window reports a caught exception with a message box, which would
    // come up again each time the choice is made in a match that goes on.
    void select_next_target();
    // Turns the body about the vertical to face the target's body; nothing without both bodies
    // or when they stand at the same place.
    void turn_to_target(const QD_Avatar& target);
    // Entry 0 this avatar's life, entry 1 its target's (when it has one); set_target keeps them.
    void refresh_watched_lives();
    // The watched life, 0 for an absent entry.
    std::int16_t get_watched_value(int entry) const;
    bool is_protected() const { return mProtected != 0; }
    void set_protected(const std::uint8_t value) { mProtected = value; }
    bool has_cursed() const { return mCursed != 0; }
    void set_cursed(const std::uint8_t value) { mCursed = value; }
    bool is_shielded() const { return mShielded != 0; }
    bool has_created() const { return mCreated != 0; }
    bool has_launched() const { return mLaunched != 0; }
    QD_Projectile* get_own_projectile() const { return mOwnProjectile; }
    QD_Projectile* get_shield() const { return mShield; }
    // The projectile is taken out of play by another: this avatar no longer names it.
    void forget_projectile(const QD_Projectile* projectile);
    // Out of the match: the projectile messages no longer reach the avatar.
    void withdraw() { unlink_projectile_messages(); }

    // The projectile events of a match, applied by the server to a living avatar.
    bool receiveMessage(Korrin::KR_Message* message) override;

protected:
    // The avatar's states: 0 not started, 1 idle, 3 attack, 4 hit, 5 dead, 6 curse, 7 protect,
    // 8 heal and 9 summon cast.
    bool StateHandler(Korrin::StateMachineEvent event, std::uint32_t state) override;

private:
    void enter_state(std::uint32_t state);
    void update_idle();
    void cast_front_spell();
    void launch(int spellType);
    // A cast whose projectile has appeared but not yet left is broken off.
    void drop_unlaunched_projectile();
    void take_shield(QD_Projectile* shield);
    void end_shield();
    void on_passed_end(QD_Projectile& projectile);
    // The hit's life taken, the hit played, and the death after it when nothing is left.
    void take_hit(std::int16_t hit);
    void on_pulse(const QD_Projectile& projectile);
    // Whether the projectile flies at this avatar's body.
    bool is_aimed_at_me(const QD_Projectile& projectile) const;
    void link_projectile_messages();
    void unlink_projectile_messages();

    int mClass;
    int mSex;
    QD_ClassNumbers mNumbers;
    Korrin::KR_Timer mRegenerationTimer;
    std::int16_t mLife = 0;
    std::int16_t mMana = 0;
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
    // The protect projectile of a cast, kept apart from the projectiles of later casts.
    QD_Projectile* mShield = nullptr;
    std::map<int, std::int16_t*> mWatchedLives;
    int mTeam = 0;
    std::uint8_t mCursed = 0;
    std::uint8_t mProtected = 0;
    // The projectile messages are linked once, however often a match is prepared.
    bool mLinked = false;
};
