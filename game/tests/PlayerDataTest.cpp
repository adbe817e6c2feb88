#include "data/QD_PlayerData.h"

#include "LoggedLines.h"
#include "WorkingFolder.h"

#include "utils/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kDruid = 0;
constexpr int kBard = 4;

const char* const kDefaultFile = "//Notes:\n"
                                 "//NOM_CLASS CHARACTERISTICS CAPABILITIES\n"
                                 "//Characteristics: INTELLIGENCE, MANA_REGEN, ACCURACY, SURVIVAL, AURA, EMPATHY\n"
                                 "//Capabilities: ATTACK, DEFENSE, HEALING, CURSE, INVOCATION\n"
                                 "DRUID=1 2 3 4 5 6 0 0 0 0 0\n"
                                 "BLACKMAGE=1 2 3 4 5 6 0 0 0 0 0\n"
                                 "WHITEMAGE=1 2 3 4 5 6 0 0 0 0 0\n"
                                 "VODOU=1 2 3 4 5 6 0 0 0 0 0\n"
                                 "BARD=1 2 3 4 5 6 0 0 0 0 0\n"
                                 "NECROMANCER=1 2 3 4 5 6 0 0 0 0 0\n"
                                 "MENTALIST=1 2 3 4 5 6 0 0 0 0 0\n"
                                 "ELEMENTALIST=1 2 3 4 5 6 0 0 0 0 0\n";

class PlayerDataTest : public WorkingFolderTest {
protected:
    static void ExpectEntry(const int classIndex, const std::vector<int>& characteristics,
                            const std::vector<int>& capabilities) {
        const QD_PlayerData::Entry& entry = QD_PlayerData::getSingleton().get_entry(classIndex);
        for (int i = 0; i < QD_CHARACTERISTIC_COUNT; ++i) {
            EXPECT_EQ(entry.characteristics[i], characteristics[i])
                << "class " << classIndex << " characteristic " << i;
        }
        for (int i = 0; i < QD_CAPABILITY_COUNT; ++i) {
            EXPECT_EQ(entry.capabilities[i], capabilities[i]) << "class " << classIndex << " capability " << i;
        }
    }
    static bool Load() {
        bool loaded = false;
        LogOf([&] { loaded = QD_PlayerData::getSingleton().load(); });
        return loaded;
    }
};

} // namespace

TEST_F(PlayerDataTest, TheFirstStartWritesAndReadsTheDefaultFile) {
    ExpectEntry(kDruid, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0});
    ASSERT_TRUE(Load());
    EXPECT_EQ(ReadFile("data_player.txt"), kDefaultFile);
    for (int classIndex = 0; classIndex < QD_CLASS_COUNT; ++classIndex) {
        ExpectEntry(classIndex, {1, 2, 3, 4, 5, 6}, {0, 0, 0, 0, 0});
    }
}

TEST_F(PlayerDataTest, LinesSetTheirClassFieldByField) {
    WriteFile("data_player.txt", "//Notes: DRUID=9 9 9 9 9 9 9 9 9 9 9\n"
                                 "BARD=10 20 30 40 50 60 1 2 3 4 300\r\n"
                                 "druid=5 5 5 5 5 5 5 5 5 5 5\n"
                                 "DRUID=1 2 3 4 5 6 0 0 0 0 0\n"
                                 "DRUID=7 8 9\n"
                                 "WIZARD=1 1 1 1 1 1 1 1 1 1 1\n"
                                 "no equals sign\n"
                                 "\n");
    ASSERT_TRUE(Load());
    // "7 8 9": 9 has no blank after it, so characteristics 2-5 keep the earlier line's values and
    // every capability repeats 9.
    ExpectEntry(kDruid, {7, 8, 3, 4, 5, 6}, {9, 9, 9, 9, 9});
    ExpectEntry(kBard, {10, 20, 30, 40, 50, 60}, {1, 2, 3, 4, 44});
    // The file was there: it is not replaced.
    EXPECT_NE(ReadFile("data_player.txt").find("WIZARD"), std::string::npos);
}

TEST_F(PlayerDataTest, AFolderThatCannotBeWrittenIsReported) {
    std::filesystem::permissions(".", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (std::FILE* const probe = std::fopen("probe", "w")) {
        // Running with rights that ignore the folder's permissions.
        std::fclose(probe);
        std::filesystem::permissions(".", std::filesystem::perms::owner_all);
        GTEST_SKIP() << "the folder stays writable";
    }
    bool loaded = true;
    const std::string out = LogOf([&] { loaded = QD_PlayerData::getSingleton().load(); });
    std::filesystem::permissions(".", std::filesystem::perms::owner_all);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(CountLogged(out, LOG_KIND_ERROR, "cannot write .\\data_player.txt"), 1) << out;
    EXPECT_EQ(CountLogged(out, LOG_KIND_ERROR, "cannot open .\\data_player.txt"), 1) << out;
}
