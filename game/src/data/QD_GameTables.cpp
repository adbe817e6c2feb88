/*
 * Holds the constant name, path and animation tables, and the lookups that turn a word into a row
 * number. The lookups share one linear search and differ in the table they pass and in the answer
 * for no match. A row's position is its meaning, so tables indexed by the same class, form or
 * projectile must be kept in step when a row is added or moved. Rows that several forms share are
 * spelled once as macros, which are undefined again after use.
 */
#include "QD_GameTables.h"

namespace {

// Count and Width are deduced from the table, so one search serves tables of different sizes. The
// comparison takes a row up to its first zero, so the padding behind a short name does not count.
// "VODOU" in QD_CLASSES gives 3, while "Vodou" or "VODOU " gives none.
template <std::size_t Count, std::size_t Width>
int FindRow(const char (&rows)[Count][Width], const std::string_view name, const int none) {
    for (std::size_t i = 0; i < Count; ++i) {
        if (name == rows[i]) {
            return static_cast<int>(i);
        }
    }
    return none;
}

} // namespace

// The row number is also the slot in QD_ClassNumbers::characteristics. The player data file lists
// its values by position, without names, so moving a row would also give its numbers another
// meaning.
const char QD_CHARACTERISTICS[QD_CHARACTERISTIC_COUNT][QD_NAME_WIDTH] = {
    "INTELLIGENCE", "MANA_REGEN", "ACCURACY", "SURVIVAL", "AURA", "EMPATHY",
};

// The row number is also the slot in QD_ClassNumbers::capabilities.
const char QD_CAPABILITIES[QD_CAPABILITY_COUNT][QD_NAME_WIDTH] = {
    "ATTACK", "DEFENSE", "HEALING", "CURSE", "INVOCATION",
};

const char QD_SEXES[QD_SEX_COUNT][QD_NAME_WIDTH] = {"FEMALE", "MALE"};

// These words are part of the class files' names and are the keys of the player data file, so
// respelling one means renaming in the data as well.
const char QD_CLASSES[QD_CLASS_COUNT][QD_NAME_WIDTH] = {
    "DRUID", "BLACKMAGE", "WHITEMAGE", "VODOU", "BARD", "NECROMANCER", "MENTALIST", "ELEMENTALIST",
};

// The male white mage is class 2, sex 1, so its row is 2 * 2 + 1 = 5.
const char QD_AVATAR_NAMES[QD_FORM_COUNT][QD_NAME_WIDTH] = {
    "Female Druid",      "Male Druid",      "Female Black Mage",   "Male Black Mage",
    "Female White Mage", "Male White Mage", "Female Vodou",        "Male Vodou",
    "Female Bard",       "Male Bard",       "Female Necromancer",  "Male Necromancer",
    "Female Mentalist",  "Male Mentalist",  "Female Elementalist", "Male Elementalist",
};

// Runs parallel to QD_AVATAR_NAMES: row 11 is the male necromancer in both.
const char QD_AVATAR_KEYS[QD_FORM_COUNT][QD_NAME_WIDTH] = {
    "AV_DRUID_F",     "AV_DRUID_M",     "AV_BLACKMAGE_F",    "AV_BLACKMAGE_M",
    "AV_WHITEMAGE_F", "AV_WHITEMAGE_M", "AV_VODOU_F",        "AV_VODOU_M",
    "AV_BARD_F",      "AV_BARD_M",      "AV_NECROMANCER_F",  "AV_NECROMANCER_M",
    "AV_MENTALIST_F", "AV_MENTALIST_M", "AV_ELEMENTALIST_F", "AV_ELEMENTALIST_M",
};

// The necromancer and the elementalist have no body of their own and wear the druid's.
const char QD_BODY_MODELS[QD_FORM_COUNT][QD_RESOURCE_WIDTH] = {
    "*Personnages\\Druidesse\\Bone_root.RhBodyMdl",
    "*Personnages\\Druidesse\\Bone_root.RhBodyMdl",
    "*Personnages\\MageNoir\\bip_man.RhBodyMdl",
    "*Personnages\\MageNoir\\bip_man.RhBodyMdl",
    "*Personnages\\MageBlanche\\mageblanche.RhBodyMdl",
    "*Personnages\\MageBlanc\\B_root_Mageblanc.RhBodyMdl",
    "*Personnages\\VaudouH\\Bones_ROOT.RhBodyMdl",
    "*Personnages\\VaudouH\\Bones_ROOT.RhBodyMdl",
    "*Personnages\\BardeF\\BardeF.RhBodyMdl",
    "*Personnages\\BardeF\\BardeF.RhBodyMdl",
    "*Personnages\\Druidesse\\Bone_root.RhBodyMdl",
    "*Personnages\\Druidesse\\Bone_root.RhBodyMdl",
    "*Personnages\\MentaF\\Menta.RhBodyMdl",
    "*Personnages\\MentaH\\menta.RhBodyMdl",
    "*Personnages\\Druidesse\\Bone_root.RhBodyMdl",
    "*Personnages\\Druidesse\\Bone_root.RhBodyMdl",
};

// The words fill the slots of QD_BODY_ANIMS in order. They are macros because one array cannot
// initialise a row of another. Here slots 4 and 7, summon and curse, share "attaque02".
#define QD_DRUID_ANIMS                                                                                                 \
    { "attente", "coup", "mort", "attaque01", "attaque02", "attaque03", "soin", "attaque02" }
// Slots 6 and 7 are the same, so a curse is cast with the healing animation.
#define QD_BLACKMAGE_ANIMS                                                                                             \
    { "attente", "hit", "death", "attack", "invocation", "protection", "heal", "heal" }
// The Vodou's death is the figure's fall: its idle would leave a dead mage standing.
#define QD_VODOU_ANIMS                                                                                                 \
    { "attente", "attente", "mort", "incantation", "attente", "attente", "attente", "incantation" }
// Three animations serve five slots: "fleches" for attack, summon and curse, "heal" for protect
// and heal.
#define QD_BARD_ANIMS                                                                                                  \
    { "idle", "hit", "ko", "fleches", "fleches", "heal", "heal", "fleches" }

// Goes row by row with QD_BODY_MODELS: forms that share a model there share their animation names
// here, so a form given another body needs its names changed too. The white mage and the mentalist
// have a different model for each sex, which is why their rows are written out one by one.
const char QD_BODY_ANIMS[QD_FORM_COUNT][QD_BODY_ANIM_COUNT][QD_NAME_WIDTH] = {
    QD_DRUID_ANIMS,
    QD_DRUID_ANIMS,
    QD_BLACKMAGE_ANIMS,
    QD_BLACKMAGE_ANIMS,
    {"iddle", "hit", "death", "attaque", "attaquelevitation", "solair", "levitation", "attaquelevitation"},
    {"attente", "hit", "death", "attaque", "incantation", "protection", "soin", "incantation"},
    QD_VODOU_ANIMS,
    QD_VODOU_ANIMS,
    QD_BARD_ANIMS,
    QD_BARD_ANIMS,
    QD_DRUID_ANIMS,
    QD_DRUID_ANIMS,
    {"idle", "hit", "ko", "telekinesie", "telekinesie", "heal", "heal", "kata"},
    {"attente", "hit", "death", "projection", "ondedestabilisante", "meditation", "deferlantementale",
     "deferlantementale"},
    QD_DRUID_ANIMS,
    QD_DRUID_ANIMS,
};

#undef QD_DRUID_ANIMS
#undef QD_BLACKMAGE_ANIMS
#undef QD_VODOU_ANIMS
#undef QD_BARD_ANIMS

// Indexed by class alone, both sexes sharing a row. A form index has to be halved first: form 11
// gives 11 / 2 = 5, the necromancer's arena.
const char QD_ARENA_SCENES[QD_CLASS_COUNT][QD_RESOURCE_WIDTH] = {
    "*Arenes\\druide\\root.RhSceneMdl",    "*Arenes\\magenoir\\root.RhSceneMdl",
    "*Arenes\\mageblanc\\root.RhSceneMdl", "*Arenes\\vaudou\\root.RhSceneMdl",
    "*Arenes\\barde\\root.RhSceneMdl",     "*Arenes\\necro\\root.RhSceneMdl",
    "*Arenes\\menta\\root.RhSceneMdl",     "*Arenes\\elementaliste\\root.RhSceneMdl",
};

// The file names do not follow QD_CLASSES ("vaudou" against "VODOU", "necro" against
// "NECROMANCER"), so they are listed instead of composed.
const char QD_LEVEL_FILES[QD_CLASS_COUNT][QD_RESOURCE_WIDTH] = {
    "levels/druid.txt", "levels/blackmage.txt", "levels/whitemage.txt", "levels/vaudou.txt",
    "levels/bard.txt",  "levels/necro.txt",     "levels/menta.txt",     "levels/elementalist.txt",
};

// A new name needs its row at the same position in QD_PROJECTILE_OBJECTS and a higher
// QD_PROJECTILE_COUNT. Raising the count alone still compiles and leaves an empty row at the end
// of both tables.
const char QD_PROJECTILES[QD_PROJECTILE_COUNT][QD_PROJECTILE_NAME_WIDTH] = {
    "FIRE",   "FIREBALL", "BLACKWALL", "DARK",  "DEAMON",     "WAVE",       "RONCE",         "BEAR", "LIERRE",
    "LEAVES", "WIND",     "BALL",      "LOTUS", "HEALMENTAF", "TELEMENTAF", "PROTECTMENTAF", "KATA",
};

// Fields left out of a row are filled with zeros and so read as empty names. FIRE, row 0, has no
// object at all, and DEAMON and BEAR have a model without animation. The last two animation names
// are empty in every row.
const char QD_PROJECTILE_OBJECTS[QD_PROJECTILE_COUNT][QD_PROJECTILE_OBJECT_COUNT][QD_RESOURCE_WIDTH] = {
    {},
    {"*Objects\\fireball\\Box01.RhGeomMdl", "*Objects\\fireball\\Box01_TR.TsAnim", "anim_01"},
    {"*Objects\\aura\\Cylinder01.RhGeomMdl", "*Objects\\aura\\Cylinder01_TR.TsAnim", "fire"},
    {"*Objects\\aura\\Cylinder01.RhGeomMdl", "*Objects\\aura\\Cylinder01_TR.TsAnim", "fire"},
    {"*Objects\\demon\\objpolymsh.RhGeomMdl"},
    {"*Objects\\feuilles\\Object02.RhGeomMdl", "*Objects\\feuilles\\Dummy01_TR.TsAnim", "anim_01"},
    {"*Objects\\ronce\\Lierre.RhGeomMdl", "*Objects\\ronce\\Dummy01_TR.TsAnim", "ronce"},
    {"*Objects\\ours\\objpolymsh.RhGeomMdl"},
    {"*Objects\\feuilles\\Object01.RhGeomMdl", "*Objects\\feuilles\\Dummy01_TR.TsAnim", "anim_01"},
    {"*Objects\\feuilles\\Object01.RhGeomMdl", "*Objects\\feuilles\\Dummy01_TR.TsAnim", "anim_01"},
    {"*Objects\\feuilles\\Object02.RhGeomMdl", "*Objects\\feuilles\\Dummy01_TR.TsAnim", "anim_01"},
    {"*Objects\\balle\\balle.RhGeomMdl", "*Objects\\balle\\balle_TR.TsAnim", "anim_01"},
    {"*Objects\\lotus\\lotusFX.RhGeomMdl", "*Objects\\lotus\\lotusFX_TR.TsAnim", "lotus"},
    {"*Objects\\healmentaf\\heal.RhGeomMdl", "*Objects\\healmentaf\\heal_TR.TsAnim", "healFX"},
    {"*Objects\\telementaf\\telekinesieFX.RhGeomMdl", "*Objects\\telementaf\\telekinesieFX_TR.TsAnim", "telekinesieFX"},
    {"*Objects\\healmentaf\\heal.RhGeomMdl", "*Objects\\healmentaf\\heal_TR.TsAnim", "healFX"},
    {"*Objects\\lotus\\lotusFX.RhGeomMdl", "*Objects\\lotus\\lotusFX_TR.TsAnim", "lotus"},
};

// Effect and projectile numbers are not interchangeable: "RONCE" is 1 here and 6 in
// QD_PROJECTILES.
const char QD_EFFECTS[QD_EFFECT_COUNT][QD_NAME_WIDTH] = {"BASIC", "RONCE", "BURN"};

// Spell numbers 6 to 14 are attacks in every form; the first six follow one of three books.
#define QD_ATTACKS_6_TO_14 "ATTACK", "ATTACK", "ATTACK", "ATTACK", "ATTACK", "ATTACK", "ATTACK", "ATTACK", "ATTACK"
// The position in a book is the spell number: number 4 is "HEAL" here and "CURSE" in the mage
// book. Six words and the nine shared attacks make up QD_SPELL_COUNT.
#define QD_DRUID_BOOK                                                                                                  \
    { "CURSE", "SUMMON", "PROTECT", "ATTACK", "HEAL", "CURSE", QD_ATTACKS_6_TO_14 }
#define QD_MAGE_BOOK                                                                                                   \
    { "SUMMON", "ATTACK", "HEAL", "PROTECT", "CURSE", "SUMMON", QD_ATTACKS_6_TO_14 }
#define QD_MENTALIST_BOOK                                                                                              \
    { "SUMMON", "CURSE", "ATTACK", "HEAL", "PROTECT", "SUMMON", QD_ATTACKS_6_TO_14 }

// Rows follow the class order, so the necromancer (5) and the elementalist (7) use the druid's
// book. For the male bard's spell 3, class 4 and sex 1 give flat entry (4 * 2 + 1) * 15 + 3 = 138,
// "PROTECT".
const char QD_SPELL_FILES[QD_CLASS_COUNT][QD_SEX_COUNT][QD_SPELL_COUNT][QD_RESOURCE_WIDTH] = {
    {QD_DRUID_BOOK, QD_DRUID_BOOK},         {QD_MAGE_BOOK, QD_MAGE_BOOK},   {QD_MAGE_BOOK, QD_MAGE_BOOK},
    {QD_MAGE_BOOK, QD_MAGE_BOOK},           {QD_MAGE_BOOK, QD_MAGE_BOOK},   {QD_DRUID_BOOK, QD_DRUID_BOOK},
    {QD_MENTALIST_BOOK, QD_MENTALIST_BOOK}, {QD_DRUID_BOOK, QD_DRUID_BOOK},
};

#undef QD_ATTACKS_6_TO_14
#undef QD_DRUID_BOOK
#undef QD_MAGE_BOOK
#undef QD_MENTALIST_BOOK

int get_class_index(const std::string_view name) {
    return FindRow(QD_CLASSES, name, QD_NO_CLASS);
}

// No match gives 3, one past the last row, so a caller must compare with QD_NO_EFFECT before
// subscripting; a test for a negative number would miss it.
int get_effect_index(const std::string_view name) {
    return FindRow(QD_EFFECTS, name, QD_NO_EFFECT);
}

// As with effects, no match is one past the end, here 17.
int get_projectile_index(const std::string_view name) {
    return FindRow(QD_PROJECTILES, name, QD_NO_PROJECTILE);
}

// No match is negative here, which QD_ClassNumbers::read relies on to tell the kinds of key apart.
int get_characteristic_index(const std::string_view name) {
    return FindRow(QD_CHARACTERISTICS, name, -1);
}

int get_capability_index(const std::string_view name) {
    return FindRow(QD_CAPABILITIES, name, -1);
}
