#pragma once
// The game's fixed vocabulary: rows of zero-terminated names whose index is their meaning. Files
// are found by composing paths from these rows, and words read from files are matched against
// them exactly (case and blanks count). Tables of the sixteen mage forms are ordered by form
// index, class * 2 + sex, sex 0 female and 1 male.

#include <cstddef>
#include <string_view>

constexpr int QD_CHARACTERISTIC_COUNT = 6;
constexpr int QD_CAPABILITY_COUNT = 5;
constexpr int QD_SEX_COUNT = 2;
constexpr int QD_CLASS_COUNT = 8;
constexpr int QD_FORM_COUNT = QD_CLASS_COUNT * QD_SEX_COUNT;
constexpr int QD_BODY_ANIM_COUNT = 8;
constexpr int QD_PROJECTILE_COUNT = 17;
// Geometry model, animation file and three animation names.
constexpr int QD_PROJECTILE_OBJECT_COUNT = 5;
constexpr int QD_EFFECT_COUNT = 3;
// Spell numbers of a form's spell book.
constexpr int QD_SPELL_COUNT = 15;

// Answers of the name lookups when no row is equal.
constexpr int QD_NO_CLASS = -1;
constexpr int QD_NO_EFFECT = QD_EFFECT_COUNT;
constexpr int QD_NO_PROJECTILE = QD_PROJECTILE_COUNT;

constexpr std::size_t QD_NAME_WIDTH = 32;
constexpr std::size_t QD_PROJECTILE_NAME_WIDTH = 64;
constexpr std::size_t QD_RESOURCE_WIDTH = 128;

extern const char QD_CHARACTERISTICS[QD_CHARACTERISTIC_COUNT][QD_NAME_WIDTH];
extern const char QD_CAPABILITIES[QD_CAPABILITY_COUNT][QD_NAME_WIDTH];
extern const char QD_SEXES[QD_SEX_COUNT][QD_NAME_WIDTH];
extern const char QD_CLASSES[QD_CLASS_COUNT][QD_NAME_WIDTH];
// Display names and language-table keys of the forms.
extern const char QD_AVATAR_NAMES[QD_FORM_COUNT][QD_NAME_WIDTH];
extern const char QD_AVATAR_KEYS[QD_FORM_COUNT][QD_NAME_WIDTH];
extern const char QD_BODY_MODELS[QD_FORM_COUNT][QD_RESOURCE_WIDTH];
// Slots: 0 waiting, 1 hit taken, 2 death, 3 attack, 4 summon, 5 protect, 6 heal, 7 curse cast.
extern const char QD_BODY_ANIMS[QD_FORM_COUNT][QD_BODY_ANIM_COUNT][QD_NAME_WIDTH];
// By class: the arena played in that class's colours.
extern const char QD_ARENA_SCENES[QD_CLASS_COUNT][QD_RESOURCE_WIDTH];
extern const char QD_LEVEL_FILES[QD_CLASS_COUNT][QD_RESOURCE_WIDTH];
extern const char QD_PROJECTILES[QD_PROJECTILE_COUNT][QD_PROJECTILE_NAME_WIDTH];
// An empty field is an absent entry.
extern const char QD_PROJECTILE_OBJECTS[QD_PROJECTILE_COUNT][QD_PROJECTILE_OBJECT_COUNT][QD_RESOURCE_WIDTH];
extern const char QD_EFFECTS[QD_EFFECT_COUNT][QD_NAME_WIDTH];
// The spell-type word that ends a spell file's name; the row of class c, sex s and spell number n
// is entry (c * 2 + s) * 15 + n of the flat table.
extern const char QD_SPELL_FILES[QD_CLASS_COUNT][QD_SEX_COUNT][QD_SPELL_COUNT][QD_RESOURCE_WIDTH];

// Name lookups: the index of the first row equal to the name.
int get_class_index(std::string_view name);          // QD_NO_CLASS when none
int get_effect_index(std::string_view name);         // QD_NO_EFFECT when none
int get_projectile_index(std::string_view name);     // QD_NO_PROJECTILE when none
int get_characteristic_index(std::string_view name); // -1 when none
int get_capability_index(std::string_view name);     // -1 when none
