/*
 * Holds the shipped data files to the rules the game counts on: spell books, computer opponents,
 * language table, projectile descriptions, player data and network setup. Each test runs inside
 * the shipped folder, loads the files through the game's own classes, and checks the values for
 * sense and against each other. Most loads run under a report capture that must stay empty, so a
 * file that loads but draws a complaint fails too.
 */
#include "ai/QD_AIConfig.h"
#include "ai/QD_FormulaEvaluator.h"
#include "avatar/QD_Avatar.h"
#include "data/QD_GameTables.h"
#include "data/QD_PlayerData.h"

#include "KR_LanguageTable.h"
#include "KR_MessagePump.h"
#include "kr_network/KR_NetworkManager.h"

#include "core/TsCore_Mem.h"
#include "core/TsCore_Net.h"
#include "core/TsCore_Param.h"
#include "enginetesting/CoreModules.h"
#include "testing/BuildFolder.h"
#include "testing/ReportCapture.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

// Runs in the game's working folder that the build fills with the shipped data set.
class ShippedDataTest : public testing::Test {
protected:
    void SetUp() override {
        // Remembered before the switch, because TearDown has to lead back to it.
        mPrevious = std::filesystem::current_path();
        std::filesystem::current_path(tstest::ShippedGameData());
    }
    void TearDown() override {
        // The message pump and the language table outlive a test, so queued messages and a loaded
        // language are cleared before the next one starts.
        Korrin::KR_MessagePump::getSingleton()->flush();
        Korrin::KR_LanguageTable::destroy_singleton();
        std::filesystem::current_path(mPrevious);
    }

private:
    std::filesystem::path mPrevious;
};

// Checks the flight of one spell by its type: a protection stays on its caster, while the other
// types fly from the caster to the opponent. The text passed in names form and spell in a failure
// message.
void ExpectSensibleFlight(const QD_Spell& spell, const std::string& where) {
    const QD_SpellDescription& description = *spell.get_description();
    EXPECT_GE(description.get_sourcebone(), 0) << where;
    EXPECT_GT(description.get_sourcescale().x, 0.0f) << where;
    if (spell.get_type() == QD_SPELL_PROTECT) {
        // A shield on its caster until a hit takes it or its few seconds are up.
        EXPECT_EQ(description.get_source(), QD_ANCHOR_SELF) << where;
        EXPECT_EQ(description.get_target(), QD_ANCHOR_SELF) << where;
        // The time to live runs from the creation, so it must outlast the delay before the launch
        // or the shield would expire before it starts.
        EXPECT_GT(description.get_ttl(), description.get_tsource()) << where;
        EXPECT_LE(description.get_ttl(), 15.0f) << where;
        EXPECT_EQ(description.get_sourcevelocity().x, 0.0f) << where;
        // Different heights keep the two ends of the shield's path apart.
        EXPECT_NE(description.get_sourceoffset().y, description.get_targetoffset().y) << where;
    } else {
        EXPECT_EQ(description.get_source(), QD_ANCHOR_SELF) << where;
        EXPECT_EQ(description.get_target(), QD_ANCHOR_OPPONENT) << where;
        EXPECT_GT(description.get_sourcevelocity().x, 0.0f) << where;
        EXPECT_GT(description.get_targetvelocity().x, 0.0f) << where;
        // Long enough to reach an opponent ten units away.
        const float slowest = std::min(description.get_sourcevelocity().x, description.get_targetvelocity().x);
        // The slower of the two speeds gives the longest flight. With speeds of 10 and 5 and a
        // launch delay of 0.5 s, ten units take up to 2 s, so the time to live must exceed 2.5 s.
        // The delay is added because the time to live already runs during it.
        EXPECT_GT(description.get_ttl(), description.get_tsource() + 10.0f / slowest) << where;
    }
}

} // namespace

TEST_F(ShippedDataTest, EveryFormPreparesAFullSpellBook) {
    for (int classIndex = 0; classIndex < QD_CLASS_COUNT; ++classIndex) {
        for (int sex = 0; sex < QD_SEX_COUNT; ++sex) {
            const std::string form = std::string(QD_CLASSES[classIndex]) + " " + QD_SEXES[sex];
            // Opened before the avatar is built, so reports from its construction count as well as
            // those from its preparation.
            tstest::ReportCapture capture;
            QD_Avatar avatar(classIndex, sex);
            // One sex of each class is prepared for the computer and the other for controller 0,
            // so both kinds of owner are covered.
            avatar.set_controller_id(sex == 0 ? QD_CONTROLLER_COMPUTER : 0);
            avatar.prepare_for_match();
            EXPECT_EQ(capture.Output(), "") << form;

            EXPECT_GT(avatar.get_life(), 0) << form;
            EXPECT_GT(avatar.get_mana(), 0) << form;
            EXPECT_GT(avatar.get_characteristic(QD_MANA_REGEN), 0) << form;
            // Fatal on failure, because the loop below reads indices 0 to 14.
            ASSERT_EQ(avatar.get_spell_book().size(), 15u) << form;
            for (int number = 0; number < 15; ++number) {
                const QD_Spell& spell = *avatar.get_spell_book()[number];
                const std::string where = form + " spell " + std::to_string(number);
                EXPECT_GT(spell.get_mana_cost(), 0) << where;
                // A spell costing more than the full mana could not be paid for at all.
                EXPECT_LE(spell.get_mana_cost(), avatar.get_mana_max()) << where;
                EXPECT_GT(spell.get_cast_timer(), 0.0f) << where;
                EXPECT_GE(spell.get_projectile(), 0) << where;
                EXPECT_LT(spell.get_projectile(), QD_PROJECTILE_COUNT) << where;
                // The description attached to the spell must be the one of the projectile kind the
                // spell names.
                EXPECT_EQ(spell.get_description()->get_projectile_index(), spell.get_projectile()) << where;
                EXPECT_STRNE(spell.get_description()->get_name(), "") << where;
                ExpectSensibleFlight(spell, where);
            }
            // A heal's 100 life costs about what an attack's damage does, and takes longer to cast.
            const QD_Spell* heal = nullptr;
            const QD_Spell* attack = nullptr;
            // A later match replaces an earlier one, so the last heal and the last attack of the
            // book are compared.
            for (const auto& spell : avatar.get_spell_book()) {
                if (spell->get_type() == QD_SPELL_HEAL) {
                    heal = spell.get();
                } else if (spell->get_type() == QD_SPELL_ATTACK) {
                    attack = spell.get();
                }
            }
            ASSERT_NE(heal, nullptr) << form;
            ASSERT_NE(attack, nullptr) << form;
            // An attack costing 20 mana for a base hit of 40 pays 0.5 per point. The heal's 100
            // life may then cost from 37.5 to 62.5 mana, a quarter either way.
            const float attackCostPerDamage = float(attack->get_mana_cost()) / float(attack->get_hit_base());
            EXPECT_NEAR(float(heal->get_mana_cost()) / 100.0f, attackCostPerDamage, attackCostPerDamage / 4.0f) << form;
            EXPECT_GT(heal->get_cast_timer(), attack->get_cast_timer()) << form;
            // The computer opponents choose among spells 1-5: each kind of action must be there.
            std::set<int> types;
            for (int number = 1; number <= 5; ++number) {
                // A set keeps each type once, so five spells can cover the four required types
                // with one to spare.
                types.insert(avatar.get_spell_book()[number]->get_type());
            }
            for (const int type : {QD_SPELL_ATTACK, QD_SPELL_HEAL, QD_SPELL_PROTECT, QD_SPELL_CURSE}) {
                EXPECT_EQ(types.count(type), 1u) << form << " type " << type;
            }
        }
    }
}

TEST_F(ShippedDataTest, TheComputerOpponentsHaveWeightsForEveryAction) {
    QD_AIConfig config;
    tstest::ReportCapture capture;
    config.parse_config("ai.conf");
    EXPECT_EQ(capture.Output(), "");
    // Every decision draws from a total of at least 1, with no negative weight.
    for (int profile = 0; profile < AIPS_COUNT; ++profile) {
        // Both ends of the range and two values between, since a formula may turn negative or
        // vanish at one end only.
        for (const std::uint32_t intelligence : {0u, 50u, 90u, 100u}) {
            float total = 0.0f;
            for (int action = 0; action < AIPA_COUNT; ++action) {
                // The weights are stored as formulas, evaluated here with the value that mint
                // gives for the intelligence.
                const float weight =
                    QD_evaluate_formula(config.action_modifier[profile][action], config.mint(intelligence));
                EXPECT_GE(weight, 0.0f) << profile << " " << action;
                total += weight;
            }
            EXPECT_GE(total, 1.0f) << profile << " " << intelligence;
        }
    }
    // The defence profile must differ from the attack profile in this direction, not merely hold
    // valid numbers.
    EXPECT_LT(config.state_modifier[AIPS_DEFENSE][0], config.state_modifier[AIPS_ATTACK][0]);
    EXPECT_GT(config.min_action_time, 2.0f);
}

TEST_F(ShippedDataTest, TheLanguageTableNamesEveryForm) {
    ASSERT_TRUE(Korrin::KR_LanguageTable::getSingleton()->load(1));
    for (const auto& key : QD_AVATAR_KEYS) {
        // A key without a text comes back as "undefined", so that word marks a gap in the language
        // file.
        EXPECT_NE(Korrin::KR_LanguageTable::getSingleton()->get(key), "undefined") << key;
    }
    // The second load replaces the language in the same table. The texts of language 0 must match
    // the names built into the program, form by form.
    ASSERT_TRUE(Korrin::KR_LanguageTable::getSingleton()->load(0));
    for (int form = 0; form < QD_FORM_COUNT; ++form) {
        EXPECT_EQ(Korrin::KR_LanguageTable::getSingleton()->get(QD_AVATAR_KEYS[form]), QD_AVATAR_NAMES[form]);
    }
}

TEST_F(ShippedDataTest, EveryProjectileKindHasACleanDescription) {
    for (int kind = 0; kind < QD_PROJECTILE_COUNT; ++kind) {
        QD_SpellDescription description;
        tstest::ReportCapture capture;
        EXPECT_TRUE(description.load(kind)) << QD_PROJECTILES[kind];
        EXPECT_EQ(capture.Output(), "") << QD_PROJECTILES[kind];
        // Every shown part has a scale: a zero scale would hide it.
        EXPECT_GT(description.get_agentscale().x, 0.0f) << QD_PROJECTILES[kind];
        EXPECT_GT(description.get_targetscale().x, 0.0f) << QD_PROJECTILES[kind];
        // A description may leave the mesh empty, as the fire below does, and then its scale does
        // not matter.
        if (description.get_mesh()[0] != '\0') {
            EXPECT_GT(description.get_meshscale().x, 0.0f) << QD_PROJECTILES[kind];
        }
    }
    // The level's fires never leave their place.
    QD_SpellDescription fire;
    fire.load(0);
    EXPECT_EQ(fire.get_source(), QD_ANCHOR_WORLD);
    EXPECT_EQ(fire.get_target(), QD_ANCHOR_WORLD);
    // A negative time to live is endless, so the fires burn for as long as the level runs.
    EXPECT_EQ(fire.get_ttl(), -1.0f);
    EXPECT_STREQ(fire.get_mesh(), "");
    EXPECT_EQ(fire.get_agent_type(), QD_AGENT_EMITTER_POINT);
}

TEST_F(ShippedDataTest, ThePlayerSelectionShowsTheClassFiles) {
    // Must come before the load, which writes a default file when none is there and would hide the
    // missing one.
    ASSERT_TRUE(std::filesystem::exists("data_player.txt")) << "shipped, not left to the default";
    tstest::ReportCapture capture;
    ASSERT_TRUE(QD_PlayerData::getSingleton().load());
    EXPECT_EQ(capture.Output(), "");
    for (int classIndex = 0; classIndex < QD_CLASS_COUNT; ++classIndex) {
        const QD_PlayerData::Entry& entry = QD_PlayerData::getSingleton().get_entry(classIndex);
        for (int sex = 0; sex < QD_SEX_COUNT; ++sex) {
            const std::string form = std::string(QD_CLASSES[classIndex]) + " " + QD_SEXES[sex];
            // Built but not prepared for a match, and compared for both sexes: the table has one
            // entry per class, so the two forms must share the same numbers.
            const QD_Avatar avatar(classIndex, sex);
            for (int i = 0; i < QD_CHARACTERISTIC_COUNT; ++i) {
                EXPECT_EQ(entry.characteristics[i], avatar.get_characteristic(i))
                    << form << " " << QD_CHARACTERISTICS[i];
            }
            for (int i = 0; i < QD_CAPABILITY_COUNT; ++i) {
                EXPECT_EQ(entry.capabilities[i], avatar.get_capability(i)) << form << " " << QD_CAPABILITIES[i];
            }
        }
    }
}

// Read as a server would, on a port of the system's choosing so that no other program is in the way.
TEST_F(ShippedDataTest, TheNetworkSetUpReadsWithoutWarnings) {
    std::ifstream shipped("network.conf", std::ios::binary);
    ASSERT_TRUE(shipped.is_open());
    std::stringstream text;
    text << shipped.rdbuf();
    std::string conf = text.str();
    // The line ends on both sides make sure that the whole line matches, and not a longer number
    // that begins the same way.
    const std::size_t port = conf.find("\nport: 6901\n");
    ASSERT_NE(port, std::string::npos);
    // 12 is the length of the text found: ten characters and the two line ends.
    conf.replace(port, 12, "\nport: 0\n");
    const tstest::TempFolder folder;
    const std::string path = folder.Path("network.conf");
    // The unnamed stream closes at the end of this statement, so the copy is complete on disk
    // before it is parsed.
    std::ofstream(path, std::ios::binary) << conf;

    const tstest::CoreModules core{tstest::CORE_MEM | tstest::CORE_NET};
    ASSERT_TRUE(core.Started());
    // Starts after the modules are up, so the log holds only what the reading of the file prints.
    testing::internal::CaptureStderr();
    Korrin::KR_Session* session = nullptr;
    Korrin::KR_NetworkManager::getSingleton()->parse_from_file(path.c_str(), session);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("warning"), std::string::npos) << log;
    EXPECT_EQ(Korrin::KR_NetworkManager::getSingleton()->get_mode(), E_MODE_SERVER);
    EXPECT_EQ(Korrin::KR_NetworkManager::getSingleton()->get_address(), "127.0.0.1");
    // Destroyed while the network module is still running; the modules stop when the test's locals
    // go.
    Korrin::KR_NetworkManager::destroy_singleton();
}
