#include "data/QD_GameTables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LookupCase {
    int (*lookup)(std::string_view);
    const char* name;
    int expected;
};

} // namespace

TEST(GameTablesTest, LookupsAnswerTheFirstExactlyEqualRow) {
    const LookupCase cases[] = {
        {get_class_index, "DRUID", 0},
        {get_class_index, "ELEMENTALIST", 7},
        {get_class_index, "druid", QD_NO_CLASS},
        {get_class_index, "DRUID ", QD_NO_CLASS},
        {get_class_index, "DRUI", QD_NO_CLASS},
        {get_class_index, "", QD_NO_CLASS},
        {get_effect_index, "BASIC", 0},
        {get_effect_index, "BURN", 2},
        {get_effect_index, "burn", QD_NO_EFFECT},
        {get_effect_index, "BURN\r", QD_NO_EFFECT},
        {get_projectile_index, "FIRE", 0},
        {get_projectile_index, "KATA", 16},
        {get_projectile_index, "FIREBAL", QD_NO_PROJECTILE},
        {get_characteristic_index, "EMPATHY", 5},
        {get_characteristic_index, "MANA REGEN", -1},
        {get_capability_index, "INVOCATION", 4},
        {get_capability_index, "Attack", -1},
    };
    for (const LookupCase& each : cases) {
        EXPECT_EQ(each.lookup(each.name), each.expected) << '"' << each.name << '"';
    }
    EXPECT_EQ(QD_NO_EFFECT, 3) << "one past the effect rows, which has no effect file";
}

TEST(GameTablesTest, NecromancerAndElementalistWearTheDruidBody) {
    for (const int form : {1, 10, 11, 14, 15}) {
        EXPECT_STREQ(QD_BODY_MODELS[form], QD_BODY_MODELS[0]) << "form " << form;
        for (int slot = 0; slot < QD_BODY_ANIM_COUNT; ++slot) {
            EXPECT_STREQ(QD_BODY_ANIMS[form][slot], QD_BODY_ANIMS[0][slot]) << "form " << form << " slot " << slot;
        }
    }
    EXPECT_STRNE(QD_BODY_MODELS[4], QD_BODY_MODELS[5]) << "the white mages have a body each";
}

TEST(GameTablesTest, ProjectileRecordsHoldOneAnimationNameAtMost) {
    for (const char* const field : QD_PROJECTILE_OBJECTS[0]) {
        EXPECT_STREQ(field, "") << "the plain fire has no decoration";
    }
    for (int kind = 0; kind < QD_PROJECTILE_COUNT; ++kind) {
        EXPECT_STREQ(QD_PROJECTILE_OBJECTS[kind][3], "") << "kind " << kind;
        EXPECT_STREQ(QD_PROJECTILE_OBJECTS[kind][4], "") << "kind " << kind;
    }
    EXPECT_STREQ(QD_PROJECTILE_OBJECTS[4][1], "") << "the demon has a model and no animation";
}

TEST(GameTablesTest, SpellFileRowsFollowTheFormAndSpellNumber) {
    const auto& flat =
        reinterpret_cast<const char(&)[QD_FORM_COUNT * QD_SPELL_COUNT][QD_RESOURCE_WIDTH]>(QD_SPELL_FILES);
    const auto row = [&](const int c, const int s, const int n) { return std::string(flat[(c * 2 + s) * 15 + n]); };
    EXPECT_EQ(row(0, 0, 0), "CURSE") << "a female druid's first spell";
    EXPECT_EQ(row(1, 1, 3), "PROTECT");
    EXPECT_EQ(row(6, 0, 1), "CURSE");
    EXPECT_EQ(row(6, 1, 2), "ATTACK");
    EXPECT_EQ(row(5, 1, 4), "HEAL") << "the necromancer follows the druid's book";
    for (int form = 0; form < QD_FORM_COUNT; ++form) {
        for (int n = 6; n < QD_SPELL_COUNT; ++n) {
            EXPECT_EQ(row(form / 2, form % 2, n), "ATTACK") << "form " << form << " spell " << n;
        }
    }
}
