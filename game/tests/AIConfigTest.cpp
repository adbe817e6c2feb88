/*
 * Tests the formula evaluator on its own, then the AI configuration that stores such formulas. The
 * configuration tests write a text as "ai.conf" in a working folder, parse it, and compare both
 * the fields and the captured log. ExpectDefaults is the common measure for "nothing changed". The
 * last test joins the two halves: an avatar's intelligence gives mint, and the stored formula
 * turns mint into a weight.
 */
#include "ai/QD_AIConfig.h"
#include "ai/QD_FormulaEvaluator.h"
#include "avatar/QD_Avatar.h"

#include "WorkingFolder.h"

#include "testing/ReportCapture.h"
#include "testing/TestText.h"

#include <gtest/gtest.h>

#include <string>

// Operators have no precedence: "10-2*3" is (10-2)*3 = 24, not 4. A formula without an operator
// gives 0, even when it is a plain number or mint.
TEST(FormulaEvaluatorTest, EvaluatesStrictlyFromLeftToRight) {
    struct Case {
        const char* formula;
        float mint;
        float value;
    };
    // Operands that are no number count as 0, so "abc+2" is 2. "mint +1" is 1 with mint at 0.5,
    // because the space keeps the word from being recognised. "2*-3" gives -3, which is what an
    // empty operand yields: 2*0, then 0-3.
    const Case cases[] = {
        {"2*3+1", 0.0f, 7.0f},
        {"mint*10", 0.5f, 5.0f},
        {"10-2*3", 0.0f, 24.0f},
        {"5", 0.0f, 0.0f},
        {"mint", 0.5f, 0.0f},
        {"", 0.0f, 0.0f},
        {"5+0", 0.0f, 5.0f},
        {"1-1+5", 0.0f, 5.0f},
        {"50+mint", 0.25f, 50.25f},
        {" 2+ 3", 0.0f, 5.0f},
        {"mint +1", 0.5f, 1.0f},
        {"abc+2", 0.0f, 2.0f},
        {"1.5e1/3", 0.0f, 5.0f},
        {"7/2/2", 0.0f, 1.75f},
        // The running result is read back with six decimals: 1/3 becomes 0.333333.
        {"1/3*3", 0.0f, 0.999999f},
        {"2*-3", 0.0f, -3.0f},
    };
    // The formula is printed on failure, since the line number is the same for all rows.
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(QD_evaluate_formula(c.formula, c.mint), c.value) << c.formula;
    }
}

// The zero applies to the end result and not to a step: if "1/0-1" were reset after the division
// it would give -1, and "3e38*1e10+1" would give 1.
TEST(FormulaEvaluatorTest, ResultsThatAreNotFiniteAreZero) {
    const char* const formulas[] = {"1/0", "0/0", "1/0-1", "3e38*1e10+1", "inf+0", "nan+0"};
    for (const char* const formula : formulas) {
        EXPECT_EQ(QD_evaluate_formula(formula, 0.0f), 0.0f) << formula;
    }
}

TEST(FormulaEvaluatorTest, LongOperandsAndHugeRunningResultsStayInBounds) {
    // Two hundred digits are beyond a float: the sum is infinite, so 0.
    EXPECT_EQ(QD_evaluate_formula(std::string(200, '1') + "+0", 0.0f), 0.0f);
    // The only digit that counts is the 61st character, so an operand cut short would give 0
    // instead of 1.
    EXPECT_FLOAT_EQ(QD_evaluate_formula(std::string(60, '0') + "1+0", 0.0f), 1.0f);
    // A running result far above what six-decimal text of 31 characters holds.
    EXPECT_FLOAT_EQ(QD_evaluate_formula("1e30+0*2", 0.0f), 2e30f);
}

namespace {

// googletest builds a new fixture for each test, so each starts with a freshly constructed
// mConfig. Inside one test, repeated calls of Parse work on the same object and their values add
// up.
class AIConfigTest : public WorkingFolderTest {
protected:
    // Parses the text as "ai.conf" over the defaults and gives the log.
    std::string Parse(const std::string& text) {
        WriteFile("ai.conf", text);
        // The capture has to exist before parse_config runs, or its messages would be missing from
        // the returned text.
        tstest::ReportCapture capture;
        mConfig.parse_config("ai.conf");
        return capture.Output();
    }

    QD_AIConfig mConfig;
};

// Walks all profiles and actions, so a value written to the wrong profile also shows up.
void ExpectDefaults(const QD_AIConfig& config) {
    for (int profile = 0; profile < AIPS_COUNT; ++profile) {
        EXPECT_EQ(config.state_modifier[profile][0], 1.0f);
        EXPECT_EQ(config.state_modifier[profile][1], 1.0f);
        EXPECT_EQ(config.state_min[profile], 1);
        for (int action = 0; action < AIPA_COUNT; ++action) {
            EXPECT_STREQ(config.action_modifier[profile][action], "");
        }
    }
    EXPECT_EQ(config.min_modifier_value, -1);
    EXPECT_EQ(config.max_modifier_value, 1);
    EXPECT_EQ(config.min_action_time, 3.0f);
}

} // namespace

// Covers three ways to the defaults: a new object, a missing file, which must also log nothing,
// and set_default_config after values have changed.
TEST_F(AIConfigTest, DefaultsStayWithoutAFileAndComeBackOnRequest) {
    ExpectDefaults(mConfig);
    tstest::ReportCapture capture;
    mConfig.parse_config("ai.conf");
    ExpectDefaults(mConfig);
    EXPECT_EQ(capture.Output(), "");

    Parse("min_action_time: 1.0\nstate_min: attack, 7\n");
    mConfig.set_default_config();
    ExpectDefaults(mConfig);
}

// The text also mixes in what the parser must accept silently: a comment, an empty line, a
// carriage return, a tab after the colon, the unknown key "volume" and a last line without a
// newline.
TEST_F(AIConfigTest, SettingLinesSetTheirValues) {
    const std::string log = Parse("// a comment: state_min: default, 9\n"
                                  "\n"
                                  "state_modifier: attack, 0.3, 0.9\r\n"
                                  "state_modifier: Attack, 0.4, 0.8\n"
                                  "action_modifier: defense, 1+0, 0*1, mint*50, 50+mint, 0+0\n"
                                  "state_min: defense, 4\n"
                                  "min_modifier_value: -5\n"
                                  "max_modifier_value:\t15\n"
                                  "volume: 11\n"
                                  "min_action_time: 2.5");
    EXPECT_EQ(log, "");
    EXPECT_FLOAT_EQ(mConfig.state_modifier[AIPS_ATTACK][0], 0.3f);
    EXPECT_FLOAT_EQ(mConfig.state_modifier[AIPS_ATTACK][1], 0.9f);
    // Any other profile name, case included, means the default profile.
    EXPECT_FLOAT_EQ(mConfig.state_modifier[AIPS_DEFAULT][0], 0.4f);
    EXPECT_FLOAT_EQ(mConfig.state_modifier[AIPS_DEFAULT][1], 0.8f);
    // The five formulas belong to the actions in the order attack, curse, heal, protect, idle.
    // They are stored as text and worked out only when a weight is asked for.
    EXPECT_STREQ(mConfig.action_modifier[AIPS_DEFENSE][AIPA_ATTACK], "1+0");
    EXPECT_STREQ(mConfig.action_modifier[AIPS_DEFENSE][AIPA_CURSE], "0*1");
    EXPECT_STREQ(mConfig.action_modifier[AIPS_DEFENSE][AIPA_HEAL], "mint*50");
    EXPECT_STREQ(mConfig.action_modifier[AIPS_DEFENSE][AIPA_PROTECT], "50+mint");
    EXPECT_STREQ(mConfig.action_modifier[AIPS_DEFENSE][AIPA_IDLE], "0+0");
    EXPECT_STREQ(mConfig.action_modifier[AIPS_DEFAULT][AIPA_ATTACK], "");
    EXPECT_EQ(mConfig.state_min[AIPS_DEFENSE], 4);
    // The neighbouring profile is checked to show that the line for defense did not reach it.
    EXPECT_EQ(mConfig.state_min[AIPS_DEFAULT], 1);
    EXPECT_EQ(mConfig.min_modifier_value, -5);
    EXPECT_EQ(mConfig.max_modifier_value, 15);
    EXPECT_FLOAT_EQ(mConfig.min_action_time, 2.5f);
    // mint runs from -5 at intelligence 0 to 15 at 100.
    EXPECT_FLOAT_EQ(mConfig.mint(0), -5.0f);
    // -5 + (15 - -5) * 0.5 = 5.
    EXPECT_FLOAT_EQ(mConfig.mint(50), 5.0f);
    EXPECT_FLOAT_EQ(mConfig.mint(100), 15.0f);
}

// Once the one changed value is put back by hand, everything else must still be at its default.
TEST_F(AIConfigTest, OnlyTheMinimumActionTimeChanges) {
    Parse("min_action_time: 2.5\n");
    EXPECT_FLOAT_EQ(mConfig.min_action_time, 2.5f);
    mConfig.min_action_time = 3.0f;
    ExpectDefaults(mConfig);
}

TEST_F(AIConfigTest, IncompleteMalformedAndOverlongLinesAreLoggedAndKeepTheValues) {
    // One character more than a formula may have; the 63 characters further down are the longest
    // that fit.
    const std::string longFormula(64, '1');
    // Twelve lines, each wrong in its own way: too few values, a word for a number, an empty
    // formula, one too long, trailing characters, no value, no colon, no key, and a line over the
    // limit. A line with one bad part must change nothing at all, not even the parts that are
    // right.
    const std::string log = Parse("state_modifier: attack, 0.3\n"
                                  "state_modifier: attack, x, 0.3\n"
                                  "action_modifier: attack, 1+0, 2+0, 3+0, 4+0\n"
                                  "action_modifier: attack, 1+0, , 3+0, 4+0, 5+0\n"
                                  "action_modifier: attack, " +
                                  longFormula +
                                  ", 2+0, 3+0, 4+0, 5+0\n"
                                  "state_min: default\n"
                                  "state_min: default, many\n"
                                  "min_modifier_value: 5x\n"
                                  "max_modifier_value:\n"
                                  "min_action_time\n"
                                  ": 4\n"
                                  "min_action_time: " +
                                  std::string(1100, '1') + "\n");
    ExpectDefaults(mConfig);
    // One message per bad line; a line reported twice or not at all changes the count.
    EXPECT_EQ(tstest::CountOf(log, "ai.conf, line"), 12) << log;
    EXPECT_NE(log.find("line 12 skipped: it is longer than 1023 characters"), std::string::npos) << log;

    // At the limit: 63 characters fit.
    const std::string fitting(63, '2');
    Parse("action_modifier: attack, " + fitting + ", 2+0, 3+0, 4+0, 5+0\n");
    // The right side is a std::string, so this compares the characters and not the addresses.
    EXPECT_EQ(mConfig.action_modifier[AIPS_ATTACK][AIPA_ATTACK], fitting);
}

TEST_F(AIConfigTest, AnAvatarsWeightUsesItsIntelligence) {
    // Written before the avatar is constructed, so that the class file is there to be read.
    WriteFile("DefaultClasses/QD_AVATAR_CLASS_BARD_SEX_MALE.txt", "INTELLIGENCE=75\n");
    const QD_Avatar avatar(4, 1);
    Parse("action_modifier: attack, mint*10, 2*3+1, 5, 10-2*3, mint+0\n");
    // mint = -1 + 2 * 0.75.
    EXPECT_FLOAT_EQ(mConfig.evaluate_action(avatar, AIPS_ATTACK, AIPA_ATTACK), 5.0f);
    // The plain "2*3+1" does not depend on mint. The lone "5" gives 0, as in the evaluator's own
    // test, and the default profile below gives 0 because its formula is still empty.
    EXPECT_FLOAT_EQ(mConfig.evaluate_action(avatar, AIPS_ATTACK, AIPA_CURSE), 7.0f);
    EXPECT_FLOAT_EQ(mConfig.evaluate_action(avatar, AIPS_ATTACK, AIPA_HEAL), 0.0f);
    EXPECT_FLOAT_EQ(mConfig.evaluate_action(avatar, AIPS_ATTACK, AIPA_PROTECT), 24.0f);
    EXPECT_FLOAT_EQ(mConfig.evaluate_action(avatar, AIPS_ATTACK, AIPA_IDLE), 0.5f);
    EXPECT_FLOAT_EQ(mConfig.evaluate_action(avatar, AIPS_DEFAULT, AIPA_ATTACK), 0.0f);
}
