/*
 * Checks how a QD_Spell is built from the file chosen by class, sex and spell number. The
 * constructor does the whole reading: it takes key=value lines, loads the projectile description
 * named by proj_type and adds an effect for each spell_effect line. A test writes the spell file
 * first, then calls Build, which returns the spell and its log, or ThrownBy, which returns the
 * exception's text. Spell files are stricter than projectile files: an unknown key, an empty line
 * or a comment throws, while a spell file that cannot be opened is only logged.
 */
#include "spell/QD_Spell.h"

#include "data/QD_GameTables.h"

#include "LoggedLines.h"
#include "WorkingFolder.h"

#include "KR_Exception.h"

#include "utils/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Class 0 and sex 0 select the files with DRUID and FEMALE in their names, so these values and the
// two paths below belong together.
constexpr int kDruid = 0;
constexpr int kFemale = 0;
// Spell 0 of a female druid is her CURSE file, spells 6-14 her ATTACK file.
constexpr int kCurseSpell = 0;
const char* const kCurseFile = "DefaultClasses/DefaultSpells/SPELL_CLASS_DRUID_SEX_FEMALE_ID_CURSE.txt";
const char* const kAttackFile = "DefaultClasses/DefaultSpells/SPELL_CLASS_DRUID_SEX_FEMALE_ID_ATTACK.txt";

// Writes the projectile files that the spells refer to and wraps the building of a spell, with or
// without its log.
class SpellTest : public WorkingFolderTest {
protected:
    // The base class goes first, since the files below are written to relative paths in the folder
    // it sets up. These two are the only projectile files, so any other projectile word, such as
    // LOTUS, fails to load.
    void SetUp() override {
        WorkingFolderTest::SetUp();
        WriteFile("DefaultClasses/DefaultSpells/Projectiles/FIREBALL.txt", "name: fireball\nttl: 4\n");
        WriteFile("DefaultClasses/DefaultSpells/Projectiles/RONCE.txt", "name: ronce\nttl: 3\n");
    }

    // Builds the spell; what it logs goes to out.
    static std::unique_ptr<QD_Spell> Build(const int number, std::string* const out = nullptr) {
        // Declared outside the lambda so that the spell survives the log capture. If the
        // constructor throws, the exception passes through and out stays untouched.
        std::unique_ptr<QD_Spell> spell;
        const std::string logged = LogOf([&] { spell = std::make_unique<QD_Spell>(kDruid, kFemale, number); });
        if (out != nullptr) {
            *out = logged;
        }
        return spell;
    }

    // Overwrites the CURSE file with the text and builds the spell from it. The fallback text
    // matches no expected error, so a text that is accepted makes the caller's search fail.
    static std::string ThrownBy(const std::string& text) {
        WriteFile(kCurseFile, text);
        try {
            Build(kCurseSpell);
        } catch (const Korrin::Exception& exception) {
            return exception.getFullDescription().c_str();
        }
        return "nothing thrown";
    }
};

} // namespace

// One line ends in "\r\n" to show that a carriage return does not spoil the number, and the empty
// log shows that cutting down the large life cost is not reported.
TEST_F(SpellTest, ReadsTheSpellFileOfTheClassSexAndNumber) {
    WriteFile(kCurseFile, "hit_base=-12\n"
                          "mana_cost=25\r\n"
                          "life_cost=70000\n"
                          "cast_timer=2.5\n"
                          "spell_type=CURSE\n"
                          "spell_element=WATER\n"
                          "proj_type=RONCE\n");
    std::string out;
    const std::unique_ptr<QD_Spell> spell = Build(kCurseSpell, &out);
    EXPECT_EQ(out, "");
    EXPECT_EQ(spell->get_id(), kCurseSpell);
    EXPECT_EQ(spell->get_hit_base(), -12);
    EXPECT_EQ(spell->get_mana_cost(), 25);
    // Low 16 bits.
    EXPECT_EQ(spell->get_life_cost(), 70000 - 65536);
    EXPECT_FLOAT_EQ(spell->get_cast_timer(), 2.5f);
    EXPECT_EQ(spell->get_type(), QD_SPELL_CURSE);
    EXPECT_EQ(spell->get_element(), QD_ELEMENT_WATER);
    // The word RONCE becomes projectile index 6, and the same index has been loaded into the
    // spell's description, whose name comes from the file written in SetUp.
    EXPECT_EQ(spell->get_projectile(), 6);
    EXPECT_EQ(spell->get_description()->get_projectile_index(), 6);
    EXPECT_STREQ(spell->get_description()->get_name(), "ronce");
    EXPECT_TRUE(spell->get_effects().empty());
}

// An unknown type or element is replaced by a default, whereas an unknown proj_type throws. Words
// are case-sensitive, and "EARTH" is simply not known.
TEST_F(SpellTest, UnknownWordsFallBackToAttackAndFire) {
    WriteFile(kCurseFile, "spell_type=heal\nspell_element=EARTH\n");
    const std::unique_ptr<QD_Spell> spell = Build(kCurseSpell);
    EXPECT_EQ(spell->get_type(), QD_SPELL_ATTACK);
    EXPECT_EQ(spell->get_element(), QD_ELEMENT_FIRE);
}

// A repeated spell_effect line adds an effect instead of replacing the last one. BURN has one
// block and BASIC two, so the sizes 1 and 2 reveal the order.
TEST_F(SpellTest, EffectsAreAddedInFileOrder) {
    WriteFile("DefaultClasses/DefaultSpells/SpellEffects/SPELLEFFECT_BURN.txt", "EFFECT LIFE\nhit=3\ncount=2\n--\n");
    WriteFile("DefaultClasses/DefaultSpells/SpellEffects/SPELLEFFECT_BASIC.txt",
              "EFFECT MANA\nhit=1\ncount=1\n--\nEFFECT LIFE\nhit=1\ncount=1\n--\n");
    WriteFile(kCurseFile, "spell_effect=BURN\nspell_effect=BASIC\n");
    const std::unique_ptr<QD_Spell> spell = Build(kCurseSpell);
    // Asserted, not just expected, because the lines below index into the list. The outer list has
    // an entry for each spell_effect line, the inner one an entry for each block of that effect's
    // file.
    ASSERT_EQ(spell->get_effects().size(), 2u);
    EXPECT_EQ(spell->get_effects()[0].get_effects().size(), 1u);
    EXPECT_EQ(spell->get_effects()[1].get_effects().size(), 2u);

    // An effect named by none of the three words has no file: an empty effect.
    WriteFile(kCurseFile, "spell_effect=FROST\n");
    std::string out;
    const std::unique_ptr<QD_Spell> frost = Build(kCurseSpell, &out);
    // The unknown word still takes a place in the list, so code going through a spell's effects
    // has to cope with an entry that holds no records.
    ASSERT_EQ(frost->get_effects().size(), 1u);
    EXPECT_TRUE(frost->get_effects()[0].get_effects().empty());
}

TEST_F(SpellTest, MalformedLinesThrow) {
    struct Case {
        const char* text;
        const char* error;
    };
    // "FIRE " is a word with a blank at its end and "fireball" one in the wrong case. The empty
    // line and the comment fail for lack of an equals sign, and "mana_cost " with its blank is not
    // a known key. LOTUS is a known word whose file does not exist, so that error comes from the
    // description and not from the spell's own parser.
    const Case cases[] = {
        {"proj_type=FIRE \n", "Error: proj_type without a valid attribute"},
        {"proj_type=fireball\n", "Error: proj_type without a valid attribute"},
        {"mana_cost=5\n\nhit_base=3\n", "Error: spell line without symbol ="},
        {"// costs\nmana_cost=5\n", "Error: spell line without symbol ="},
        {"mana_cost =5\n", "Error: spell line without a valid attribute"},
        {"colour=red\n", "Error: spell line without a valid attribute"},
        {"proj_type=LOTUS\n", "QD_SpellDescription : unable to load projectile informations !"},
    };
    // Each text replaces the CURSE file of the pass before, and a failure prints the text that
    // caused it.
    for (const Case& c : cases) {
        EXPECT_NE(ThrownBy(c.text).find(c.error), std::string::npos) << c.text;
    }
}

// The final line end must not count as an extra empty line, since an empty line throws.
TEST_F(SpellTest, AFileEndingWithALineEndReadsCleanly) {
    WriteFile(kCurseFile, "mana_cost=5\nproj_type=FIREBALL\n");
    const std::unique_ptr<QD_Spell> spell = Build(kCurseSpell);
    EXPECT_EQ(spell->get_mana_cost(), 5);
    EXPECT_EQ(spell->get_projectile(), 1);
}

// The leading number is used and the rest reported: "30abc" gives 30 and "1.5s" gives 1.5, with
// one error line for each.
TEST_F(SpellTest, ValuesWithTrailingTextAreReportedAndKeepTheirNumber) {
    WriteFile(kCurseFile, "hit_base=30abc\ncast_timer=1.5s\n");
    std::string out;
    const std::unique_ptr<QD_Spell> spell = Build(kCurseSpell, &out);
    EXPECT_EQ(spell->get_hit_base(), 30);
    EXPECT_FLOAT_EQ(spell->get_cast_timer(), 1.5f);
    EXPECT_EQ(CountLogged(out, LOG_KIND_ERROR, "does not hold just a number"), 2) << out;
    EXPECT_EQ(LoggedLines(out).size(), 2u) << out;
}

// The spell keeps the number it was asked for, gets zero costs and the attack type, and has a
// description even though no projectile was loaded, so get_description() can be used without a
// check here.
TEST_F(SpellTest, AMissingFileIsReportedAndLeavesDefinedDefaults) {
    std::string out;
    const std::unique_ptr<QD_Spell> spell = Build(kCurseSpell, &out);
    EXPECT_EQ(spell->get_id(), kCurseSpell);
    EXPECT_EQ(spell->get_hit_base(), 0);
    EXPECT_EQ(spell->get_mana_cost(), 0);
    EXPECT_EQ(spell->get_life_cost(), 0);
    EXPECT_EQ(spell->get_cast_timer(), 0.0f);
    EXPECT_EQ(spell->get_type(), QD_SPELL_ATTACK);
    EXPECT_EQ(spell->get_projectile(), QD_NO_PROJECTILE);
    EXPECT_EQ(spell->get_description()->get_projectile_index(), QD_NO_PROJECTILE);
    const std::string path = ".\\DefaultClasses\\DefaultSpells\\SPELL_CLASS_DRUID_SEX_FEMALE_ID_CURSE.txt";
    // Exactly one line is expected: having no projectile is not reported on top of the file that
    // could not be opened.
    EXPECT_EQ(LoggedLines(out), (std::vector<LoggedLine>{{LOG_KIND_ERROR, "Error: cannot open " + path}})) << out;
}

// Numbers 6 and 14 are the two ends of the attack range. The id comes from the number passed in,
// not from the file, so it is the one value that differs between the two spells.
TEST_F(SpellTest, TheAttackNumbersShareOneFile) {
    WriteFile(kAttackFile, "hit_base=30\nmana_cost=20\ncast_timer=1.5\nproj_type=FIREBALL\n");
    const std::unique_ptr<QD_Spell> six = Build(6);
    const std::unique_ptr<QD_Spell> fourteen = Build(14);
    EXPECT_EQ(six->get_id(), 6);
    EXPECT_EQ(fourteen->get_id(), 14);
    EXPECT_EQ(six->get_hit_base(), fourteen->get_hit_base());
    EXPECT_EQ(six->get_mana_cost(), fourteen->get_mana_cost());
    // Exact equality is fine for these floats, as both are read from the same text.
    EXPECT_EQ(six->get_cast_timer(), fourteen->get_cast_timer());
    EXPECT_EQ(six->get_projectile(), fourteen->get_projectile());
    EXPECT_STREQ(six->get_description()->get_name(), fourteen->get_description()->get_name());
}
