// A setting written through the kit's file streams survives the process: each step runs in a
// child process whose working folder is a copy of the game data.

#include "testing/DemoRun.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class SetupProcessTest : public testing::Test {
protected:
    void SetUp() override {
        const char* const build = std::getenv("TS_TEST_BINARY_DIR");
        ASSERT_NE(build, nullptr);
        for (const char* const part : {"BIGFILE_DX.TOC", "BIGFILE_DX.DAT"}) {
            std::filesystem::copy_file(std::string(build) + "/gamedata/" + part, mFolder.Path(part));
        }
    }

    // The probe's output; its exit code must be 0.
    std::string Probe(std::vector<std::string> iArguments = {}) {
        DemoRun run;
        run.program = "appkit/setup_probe";
        run.arguments = std::move(iArguments);
        run.logPath = mFolder.Path("probe.log");
        run.workFolder = mFolder.Path();
        EXPECT_EQ(RunDemo(run), 0);
        const std::vector<std::uint8_t> output = ReadWholeFile(run.logPath);
        return std::string(output.begin(), output.end());
    }

    tstest::TempFolder mFolder;
};

} // namespace

TEST_F(SetupProcessTest, ASavedSettingIsReadBackByTheNextProcess) {
    const std::string shipped = Probe();
    EXPECT_NE(shipped.find("LogoIntro=1\n"), std::string::npos) << shipped;
    EXPECT_NE(shipped.find("SkinName=Default\n"), std::string::npos) << "read from the archive";
    EXPECT_FALSE(std::filesystem::exists(mFolder.Path("data/setup.ini")));

    Probe({"LogoIntro=0", "SkinName=Nuit"});
    ASSERT_TRUE(std::filesystem::exists(mFolder.Path("data/setup.ini")));

    const std::string saved = Probe();
    EXPECT_NE(saved.find("LogoIntro=0\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("SkinName=Nuit\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("TutorialIntro=1\n"), std::string::npos) << "the other settings are kept";
    EXPECT_EQ(saved.find("EROR"), std::string::npos) << saved;
}
