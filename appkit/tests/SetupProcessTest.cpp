// Settings written through the kit's file streams survive the process: each step runs in a child
// process whose working folder is a copy of the game data.

#include "testing/BuildFolder.h"
#include "testing/DemoRun.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class SetupProcessTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* const part : {"BIGFILE_DX.TOC", "BIGFILE_DX.DAT"}) {
            std::filesystem::copy_file(tstest::ShippedGameData() / part, mFolder.Path(part));
        }
    }

    // The probe's output; its exit code must be 0.
    std::string Probe(std::vector<std::string> iArguments = {},
                      const char* const iProgram = "appkit/testing/setup_probe") {
        DemoRun run;
        run.program = iProgram;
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

// The probe's printout ends its output, after the log lines.
TEST_F(SetupProcessTest, SavedSoundSettingsAreReadBackAndAppliedByTheNextProcess) {
    const auto settings = [&](std::vector<std::string> iArguments = {}) {
        return Probe(std::move(iArguments), "appkit/testing/settings_probe");
    };
    const std::string defaults = "volume1=178\nvolume0=178\nenabled1=1\nenabled0=1\ngroups=178 1 178 1\n";
    const std::string shipped = settings();
    EXPECT_TRUE(shipped.ends_with(defaults)) << "the archive's file, applied: " << shipped;
    EXPECT_EQ(shipped.find("defaults"), std::string::npos) << shipped;
    EXPECT_FALSE(std::filesystem::exists(mFolder.Path("data/settings.dat")));

    settings({"volume1=40", "enabled1=0", "volume0=255"});
    ASSERT_EQ(std::filesystem::file_size(mFolder.Path("data/settings.dat")), 14u);
    const std::string saved = settings();
    EXPECT_TRUE(saved.ends_with("volume1=40\nvolume0=255\nenabled1=0\nenabled0=1\ngroups=40 0 255 1\n")) << saved;

    // A damaged file gives the defaults, with a report.
    std::filesystem::resize_file(mFolder.Path("data/settings.dat"), 9);
    const std::string damaged = settings();
    EXPECT_TRUE(damaged.ends_with("defaults\n" + defaults)) << damaged;
    EXPECT_NE(damaged.find("SettingsGeneric::loadFromFile"), std::string::npos) << damaged;
}
