/*
 * Checks how spell effect files become lists of QD_Effect records, and when an invoked effect
 * built on such a record expires. A file is read in blocks: a header naming what is acted on, two
 * key=value lines, then one separator line that is skipped whatever it holds. A test writes a
 * file, Read constructs a QD_SpellEffect from an index and hands back both the records and the
 * log. Faults never throw here: they drop a block, stop the reading or leave the list empty, with
 * an error line in the log.
 */
#include "spell/QD_InvokedEffect.h"
#include "spell/QD_SpellEffect.h"

#include "LoggedLines.h"

#include "data/QD_GameTables.h"
#include "testing/ReportCapture.h"
#include "testing/TempFolder.h"
#include "utils/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Runs each test inside its own temporary folder, as the effect files are found by paths relative
// to the current directory.
class SpellEffectTest : public testing::Test {
protected:
    void SetUp() override {
        // The order matters: the old directory is saved before the change, and the effect folder
        // is created after it, since its path is relative.
        mPrevious = std::filesystem::current_path();
        std::filesystem::current_path(mFolder.Path());
        std::filesystem::create_directories("DefaultClasses/DefaultSpells/SpellEffects");
    }
    // The current directory belongs to the whole process, so it is put back for the tests that
    // follow, and before mFolder is destroyed, while no process directory points into it.
    void TearDown() override { std::filesystem::current_path(mPrevious); }

    // Binary mode keeps the line ends as the test wrote them, so "\r\n" and "\n" reach the reader
    // unchanged. The stream is a temporary and closes at the end of the statement, before anything
    // reads the file.
    static void WriteEffect(const char* const name, const std::string& text) {
        std::ofstream(std::string("DefaultClasses/DefaultSpells/SpellEffects/SPELLEFFECT_") + name + ".txt",
                      std::ios::binary)
            << text;
    }

    // Reads the effect and gives what was logged meanwhile.
    static std::string Read(const int index, std::vector<QD_Effect>& effects) {
        // Must come before the effect, because the file is read, and its faults logged, in the
        // constructor.
        const tstest::ReportCapture capture;
        const QD_SpellEffect effect(index);
        // Replaces whatever the caller's vector held, so a reused vector shows only the latest
        // file.
        effects = effect.get_effects();
        return capture.Output();
    }

private:
    tstest::TempFolder mFolder;
    std::filesystem::path mPrevious;
};

} // namespace

// In the second block hit and count are the two keys, so "interval=9" takes the separator's place
// and the third header follows directly. In the third block the unknown "colour=red" uses up the
// second key.
TEST_F(SpellEffectTest, BlocksGiveTwoKeysAndASeparator) {
    WriteEffect("BASIC", "EFFECT LIFE\n"
                         "count=5\n"
                         "interval=0.5\n"
                         "\n"
                         "EFFECT MANA\r\n"
                         "hit=-12\r\n"
                         "count=3\r\n"
                         "interval=9\r\n"
                         "EFFECT LIFE MANA\n"
                         "interval=0.25\n"
                         "colour=red\n"
                         "--\n");
    std::vector<QD_Effect> effects;
    EXPECT_EQ(Read(0, effects), "") << "the last line end makes no empty line";
    ASSERT_EQ(effects.size(), 3u);

    EXPECT_TRUE(effects[0].acts_on_life());
    EXPECT_FALSE(effects[0].acts_on_mana());
    EXPECT_EQ(effects[0].get_count(), 5);
    EXPECT_EQ(effects[0].get_hit(), 0) << "the key the block does not give keeps 0";
    // The duration is count times interval: 5 * 0.5 = 2.5.
    EXPECT_FLOAT_EQ(effects[0].get_duration(), 2.5f);

    EXPECT_FALSE(effects[1].acts_on_life());
    EXPECT_TRUE(effects[1].acts_on_mana());
    EXPECT_EQ(effects[1].get_hit(), -12);
    EXPECT_EQ(effects[1].get_count(), 3);
    EXPECT_EQ(effects[1].get_interval(), 0.0f) << "a third key is the separator, not read";

    EXPECT_TRUE(effects[2].acts_on_life() && effects[2].acts_on_mana());
    EXPECT_EQ(effects[2].get_interval(), 0.25f);
    EXPECT_EQ(effects[2].get_count(), 0) << "an unknown key changes nothing";
}

// "count 4" has no equals sign, so the first block is dropped and reading goes on at "EFFECT
// MANA", which gives the one record. The last block has a single key before the file ends and is
// dropped as well.
TEST_F(SpellEffectTest, ABlockWithoutItsKeysIsDroppedAndABadHeaderStops) {
    WriteEffect("BURN", "EFFECT LIFE\n"
                        "count 4\n"
                        "EFFECT MANA\n"
                        "hit=7\n"
                        "count=2\n"
                        "\n"
                        "EFFECT LIFE\n"
                        "hit=1\n");
    std::vector<QD_Effect> effects;
    std::string out = Read(2, effects);
    ASSERT_EQ(effects.size(), 1u) << "the line after the bad key line is read as a header";
    EXPECT_EQ(effects[0].get_hit(), 7);
    const LoggedLine dropped{LOG_KIND_ERROR,
                             "Error: .\\DefaultClasses\\DefaultSpells\\SpellEffects\\SPELLEFFECT_BURN.txt: "
                             "effect block without two key=value lines, block dropped"};
    // The same message comes twice: once for the line without an equals sign, once for the block
    // cut short by the end of the file.
    EXPECT_EQ(LoggedLines(out), (std::vector<LoggedLine>{dropped, dropped}));

    WriteEffect("RONCE", "EFFECT LIFE\n"
                         "hit=2\n"
                         "count=x\n"
                         "\n"
                         "EFFECT: LIFE\n"
                         "EFFECT MANA\n"
                         "hit=3\n"
                         "count=1\n");
    // "count=x" is reported but its block is kept with count 0. The colon in "EFFECT: LIFE" then
    // makes a bad header, so the well-formed MANA block after it is not read.
    out = Read(1, effects);
    ASSERT_EQ(effects.size(), 1u) << "reading stops at the bad header; what was read stays";
    EXPECT_EQ(effects[0].get_count(), 0);
    const std::vector<LoggedLine> lines = LoggedLines(out);
    ASSERT_EQ(lines.size(), 2u) << out;
    EXPECT_EQ(lines[0].kind, LOG_KIND_ERROR);
    EXPECT_NE(lines[0].text.find("\"count=x\" does not hold a number"), std::string::npos) << out;
    EXPECT_EQ(lines[1], (LoggedLine{LOG_KIND_ERROR, "Error: spell line without a valid attribute"}));
}

TEST_F(SpellEffectTest, NoFileOrNoEffectGivesAnEmptyEffectAndIsReportedAsAnError) {
    std::vector<QD_Effect> effects;
    const char* const missing =
        "Error: cannot open .\\DefaultClasses\\DefaultSpells\\SpellEffects\\SPELLEFFECT_BASIC.txt";
    // This test writes no file, so index 0 has nothing to open.
    const std::string missingOut = Read(0, effects);
    EXPECT_TRUE(effects.empty());
    const std::string noEffectOut = Read(QD_NO_EFFECT, effects);
    EXPECT_TRUE(effects.empty());
    // Both are one error line of the log, as a missing class or spell file is.
    const struct {
        const std::string& out;
        const char* text;
    } cases[] = {{missingOut, missing}, {noEffectOut, "Error: no effect file for effect index 3"}};
    for (const auto& c : cases) {
        // The parsed line holds the message alone, so the name of the reporting function is looked
        // for in the raw output below.
        EXPECT_EQ(LoggedLines(c.out), (std::vector<LoggedLine>{{LOG_KIND_ERROR, c.text}})) << c.out;
        EXPECT_NE(c.out.find("Func QD_SpellEffect::QD_SpellEffect : "), std::string::npos) << c.out;
    }
}

// An effect with a count of 0 lasts 0 * 1.0 and is expired before any update. One with a count of
// 5 at intervals of 0.5 lasts 2.5, so a single update right after its creation leaves it running.
TEST(InvokedEffectTest, ExpiresAfterTheRecordsDuration) {
    const QD_Effect once(true, false, 5, 0, 1.0f);
    QD_InvokedEffect instant(once);
    EXPECT_TRUE(instant.is_expired()) << "no application left";

    const QD_Effect lasting(true, false, 5, 5, 0.5f);
    QD_InvokedEffect held(lasting);
    held.update();
    EXPECT_FALSE(held.is_expired());
    // Comparing addresses shows that the invoked effect refers to the caller's record instead of
    // copying it, so the record must outlive it.
    EXPECT_EQ(&held.get_effect(), &lasting);
}
