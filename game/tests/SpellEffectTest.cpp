#include "spell/QD_InvokedEffect.h"
#include "spell/QD_SpellEffect.h"

#include "data/QD_GameTables.h"
#include "testing/ReportCapture.h"
#include "testing/TempFolder.h"
#include "testing/TestText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class SpellEffectTest : public testing::Test {
protected:
    void SetUp() override {
        mPrevious = std::filesystem::current_path();
        std::filesystem::current_path(mFolder.Path());
        std::filesystem::create_directories("DefaultClasses/DefaultSpells/SpellEffects");
    }
    void TearDown() override { std::filesystem::current_path(mPrevious); }

    static void WriteEffect(const char* const name, const std::string& text) {
        std::ofstream(std::string("DefaultClasses/DefaultSpells/SpellEffects/SPELLEFFECT_") + name + ".txt",
                      std::ios::binary)
            << text;
    }

    // Reads the effect and gives what was written to the standard output meanwhile.
    static std::string Read(const int index, std::vector<QD_Effect>& effects) {
        testing::internal::CaptureStdout();
        const QD_SpellEffect effect(index);
        std::fflush(stdout);
        effects = effect.get_effects();
        return testing::internal::GetCapturedStdout();
    }

private:
    tstest::TempFolder mFolder;
    std::filesystem::path mPrevious;
};

} // namespace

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
    EXPECT_EQ(tstest::CountOf(out, "block dropped"), 2) << out;

    WriteEffect("RONCE", "EFFECT LIFE\n"
                         "hit=2\n"
                         "count=x\n"
                         "\n"
                         "EFFECT: LIFE\n"
                         "EFFECT MANA\n"
                         "hit=3\n"
                         "count=1\n");
    out = Read(1, effects);
    ASSERT_EQ(effects.size(), 1u) << "reading stops at the bad header; what was read stays";
    EXPECT_EQ(effects[0].get_count(), 0);
    EXPECT_NE(out.find("\"count=x\" does not hold a number"), std::string::npos) << out;
    EXPECT_NE(out.find("Error: spell line without a valid attribute\n"), std::string::npos) << out;
}

TEST_F(SpellEffectTest, NoFileOrNoEffectGivesAnEmptyEffectAndIsReportedAsAnError) {
    std::vector<QD_Effect> effects;
    tstest::ReportCapture capture;
    const char* const missing =
        "Error: cannot open .\\DefaultClasses\\DefaultSpells\\SpellEffects\\SPELLEFFECT_BASIC.txt";
    EXPECT_EQ(Read(0, effects), std::string(missing) + "\n");
    EXPECT_TRUE(effects.empty());
    EXPECT_EQ(Read(QD_NO_EFFECT, effects), "Error: no effect file for effect index 3\n");
    EXPECT_TRUE(effects.empty());
    // Both reach the log as errors, as a missing class or spell file does.
    for (const char* const logged : {missing, "Error: no effect file for effect index 3"}) {
        const std::size_t at = capture.Output().find(logged);
        ASSERT_NE(at, std::string::npos) << capture.Output();
        EXPECT_NE(capture.Output().rfind("QD_SpellEffect::QD_SpellEffect", at), std::string::npos);
    }
}

TEST(InvokedEffectTest, ExpiresAfterTheRecordsDuration) {
    const QD_Effect once(true, false, 5, 0, 1.0f);
    QD_InvokedEffect instant(once);
    EXPECT_TRUE(instant.is_expired()) << "no application left";

    const QD_Effect lasting(true, false, 5, 5, 0.5f);
    QD_InvokedEffect held(lasting);
    held.update();
    EXPECT_FALSE(held.is_expired());
    EXPECT_EQ(&held.get_effect(), &lasting);
}
