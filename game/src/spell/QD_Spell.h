#pragma once
// One entry of an avatar's spell book: its costs, cast time, kind, the projectile it launches and
// the effects it names, read from the spell file of the avatar's class and sex.

#include "QD_SpellDescription.h"
#include "QD_SpellEffect.h"

#include <cstdint>
#include <string_view>
#include <vector>

enum QD_SpellType : int {
    QD_SPELL_HEAL = 0,
    QD_SPELL_PROTECT = 1,
    QD_SPELL_ATTACK = 2,
    QD_SPELL_CURSE = 3,
    QD_SPELL_SUMMON = 4,
};

enum QD_SpellElement : int {
    QD_ELEMENT_FIRE = 0,
    QD_ELEMENT_ICE = 1,
    QD_ELEMENT_BOLT = 2,
    QD_ELEMENT_WIND = 3,
    QD_ELEMENT_WATER = 4,
};

class QD_Spell {
public:
    // Reads the spell file of the class, sex and spell number 0-14. A file that cannot be opened is
    // reported and leaves the spell with no cost, no hit, no cast time and no projectile. Throws
    // Korrin::Exception for a line without "=", a key that is not a spell's, a projectile kind
    // that does not exist, and the faults of its projectile description.
    QD_Spell(int classIndex, int sex, int number);

    int get_id() const { return mId; }
    std::int16_t get_hit_base() const { return mHitBase; }
    std::int16_t get_mana_cost() const { return mManaCost; }
    std::int16_t get_life_cost() const { return mLifeCost; }
    float get_cast_timer() const { return mCastTimer; }
    int get_type() const { return mSpellType; }
    int get_element() const { return mSpellElement; }
    // QD_NO_PROJECTILE when the file names none.
    int get_projectile() const { return mProjectile; }
    const QD_SpellDescription* get_description() const { return &mDescription; }
    const std::vector<QD_SpellEffect>& get_effects() const { return mEffects; }

private:
    void read_file(const char* path);
    void apply(std::string_view key, std::string_view value, const char* path);

    std::vector<QD_SpellEffect> mEffects;
    std::int16_t mHitBase = 0;
    std::int16_t mManaCost = 0;
    std::int16_t mLifeCost = 0;
    float mCastTimer = 0.0f;
    int mId;
    int mSpellType = QD_SPELL_ATTACK;
    int mSpellElement = QD_ELEMENT_FIRE;
    int mProjectile;
    QD_SpellDescription mDescription;
};
