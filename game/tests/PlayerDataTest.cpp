/*
 * Checks how the player data table is filled from data_player.txt: from a default file it writes
 * when none is there, from lines of mixed quality, and not at all when the folder refuses writing.
 * The fixture empties the table before each test, the load runs under a log capture, and the
 * entries are then compared as lists of eleven numbers.
 */
#include "data/QD_PlayerData.h"
#include "data/QD_PlayerDataTestHooks.h"

#include "LoggedLines.h"
#include "PlayerDataValues.h"
#include "WorkingFolder.h"

#include "utils/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kDruid = 0;
constexpr int kBard = 4;

class PlayerDataTest : public WorkingFolderTest {
protected:
    // The table as a new process has it, whatever the tests before loaded.
    void SetUp() override {
        WorkingFolderTest::SetUp();
        QD_ResetPlayerData();
    }

    // LogOf returns the captured log text, so the result of the load comes out through the
    // reference.
    static bool Load() {
        bool loaded = false;
        LogOf([&] { loaded = QD_PlayerData::getSingleton().load(); });
        return loaded;
    }
};

} // namespace

TEST_F(PlayerDataTest, TheFirstStartWritesAndReadsTheDefaultFile) {
    // All zeros before the load, so the values found afterwards must come from it.
    EXPECT_EQ(PlayerDataValues(kDruid), std::vector<int>(11, 0));
    ASSERT_TRUE(Load());
    EXPECT_EQ(ReadFile("data_player.txt"), kDefaultPlayerDataFile);
    for (int classIndex = 0; classIndex < QD_CLASS_COUNT; ++classIndex) {
        EXPECT_EQ(PlayerDataValues(classIndex), kDefaultPlayerDataValues) << "class " << classIndex;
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
    EXPECT_EQ(PlayerDataValues(kDruid), std::vector<int>({7, 8, 3, 4, 5, 6, 9, 9, 9, 9, 9}));
    // 300 comes back as 44, which is 300 - 256; the carriage return ending that line does no harm.
    EXPECT_EQ(PlayerDataValues(kBard), std::vector<int>({10, 20, 30, 40, 50, 60, 1, 2, 3, 4, 44}));
    // The file was there: it is not replaced.
    EXPECT_NE(ReadFile("data_player.txt").find("WIZARD"), std::string::npos);
}

TEST_F(PlayerDataTest, AFolderThatCannotBeWrittenIsReported) {
    std::filesystem::permissions(".", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (std::FILE* const probe = std::fopen("probe", "w")) {
        // Running with rights that ignore the folder's permissions.
        std::fclose(probe);
        // Given back before the skip, which leaves the test at once.
        std::filesystem::permissions(".", std::filesystem::perms::owner_all);
        GTEST_SKIP() << "the folder stays writable";
    }
    // Starts as true so that the false expected below can only come from the load.
    bool loaded = true;
    const std::string out = LogOf([&] { loaded = QD_PlayerData::getSingleton().load(); });
    std::filesystem::permissions(".", std::filesystem::perms::owner_all);
    EXPECT_FALSE(loaded);
    // The load goes on after the failed write and tries to open the file, hence two errors, each
    // logged once.
    EXPECT_EQ(CountLogged(out, LOG_KIND_ERROR, "cannot write .\\data_player.txt"), 1) << out;
    EXPECT_EQ(CountLogged(out, LOG_KIND_ERROR, "cannot open .\\data_player.txt"), 1) << out;
}
