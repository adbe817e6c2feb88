// Patterns resolved through the held name table: a pattern answers as its search of that table
// does, asked again or not, and a table held in another's place answers for itself.

#include "SceneEngineFixture.h"

#include "load/RhNameTable.h"
#include "world/RhFrameInterface.h"

#include "managers/TsRscManager.h"
#include "rscpack/Archive.h"
#include "rscpack/RawResource.h"
#include "testing/TempFolder.h"

#include "resources/TsRscUID.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Runs its tests with the temporary folder as the current one, because the archive is written
// under mFolder but opened by its bare name. The old folder is saved before the switch and
// restored in TearDown, before the members, mFolder among them, are destroyed.
class NameTableTest : public SceneEngineTest {
protected:
    void SetUp() override {
        SceneEngineTest::SetUp();
        mOldFolder = std::filesystem::current_path().string();
        std::filesystem::current_path(mFolder.Path());
        ASSERT_TRUE(rh::frame::Init());
    }
    void TearDown() override {
        // Comes first, while the archive's folder is still the current one, and also runs when a
        // test stopped halfway through Open.
        Close();
        rh::frame::Shutdown();
        std::filesystem::current_path(mOldFolder);
        SceneEngineTest::TearDown();
    }

    // An archive of one-letter text files of those names and its root, opened with its name table.
    void Open(std::vector<std::string> inNames) {
        // The list is taken by value, so the root goes into Open's own copy: two names from a test
        // make an archive of three resources.
        inNames.push_back("data\\_root.txt");
        std::vector<rscpack::Resource> resources;
        for (const std::string& name : inNames) {
            rscpack::Resource resource;
            std::string error;
            // A failed ASSERT leaves Open but not the test that called it, hence the
            // ASSERT_NO_FATAL_FAILURE around the calls.
            ASSERT_TRUE(rscpack::MakeRawResource(name, {'t'}, &resource, &error)) << error;
            resources.push_back(std::move(resource));
        }
        rscpack::Archive archive;
        std::string error;
        ASSERT_TRUE(rscpack::BuildArchive(resources, &archive, &error)) << error;
        ASSERT_TRUE(rscpack::WriteArchive(archive, mFolder.Path(rscpack::kBaseName), &error)) << error;
        ASSERT_TRUE(RscManager::OpenBigFile(rscpack::kBaseName));
        ASSERT_TRUE(rh::load::OpenNameTable(ts::UIDFromName(rscpack::kNameTableName)));
    }
    static void Close() {
        // The table is let go before the archive it was opened from is closed.
        rh::load::SetNameTable(nullptr);
        RscManager::CloseBigFile();
    }

private:
    tstest::TempFolder mFolder;
    std::string mOldFolder;
};

TEST_F(NameTableTest, APatternAnswersAsItsSearchOfTheHeldTableAskedAgainOrNot) {
    ASSERT_NO_FATAL_FAILURE(Open({"data\\menu\\fond.txt", "data\\arene\\fond.txt", "data\\arene\\sol.txt"}));
    // The second round repeats the same four questions, the two that answer 0 included, so an
    // answer kept from the first round must agree with a new search.
    for (int ask = 0; ask < 2; ++ask) {
        SCOPED_TRACE(ask);
        EXPECT_EQ(rh::load::ResolveUID("*menu\\FOND.txt", false), ts::UIDFromName("data\\menu\\fond.txt"));
        EXPECT_EQ(rh::load::ResolveUID("*sol.txt", false), ts::UIDFromName("data\\arene\\sol.txt"));
        EXPECT_EQ(rh::load::ResolveUID("*fond.txt", false), 0u) << "two names match";
        EXPECT_EQ(rh::load::ResolveUID("*ciel.txt", false), 0u) << "no name matches";
    }
}

TEST_F(NameTableTest, ATableHeldInAnothersPlaceAnswersForItself) {
    ASSERT_NO_FATAL_FAILURE(Open({"data\\menu\\fond.txt", "data\\arene\\sol.txt"}));
    EXPECT_EQ(rh::load::ResolveUID("*fond.txt", false), ts::UIDFromName("data\\menu\\fond.txt"));
    EXPECT_EQ(rh::load::ResolveUID("*ciel.txt", false), 0u);
    Close();
    ASSERT_NO_FATAL_FAILURE(Open({"data\\menu\\fond.txt", "data\\arene\\fond.txt", "data\\ciel.txt"}));
    // Both answers turn round with the new table: "*fond.txt" goes from one match to two, and
    // "*ciel.txt" from none to one. An answer kept from the first table would fail here.
    EXPECT_EQ(rh::load::ResolveUID("*fond.txt", false), 0u) << "two names match";
    EXPECT_EQ(rh::load::ResolveUID("*ciel.txt", false), ts::UIDFromName("data\\ciel.txt"));
}

} // namespace
