// The setup and settings files the game writes at shutdown and reads back at the next start.

#include "front/Settings.h"
#include "front/SetupOptions.h"

#include "ArchiveFixture.h"
#include "SilentSound.h"
#include "testing/ReportCapture.h"
#include "testing/TestText.h"
#include "utils/ErrorCode.h"

#include <string>

namespace {

constexpr const char* kSetupFile = "data/setup.ini";
constexpr const char* kSettingsFile = "data/settings.dat";
// The whole file as it is written, with its order of keys and its line ends, since the tests
// compare it byte for byte.
const std::string kDefaultSetup =
    "TutorialIntro = 1\r\nLogoIntro = 1\r\nInfotip = 1\r\nSystemCursor = 0\r\nSkinName = Default\r\n";

class SetupFilesTest : public ArchiveFixture {
protected:
    // Packs the logo switch, the infotip switch and the skin name into one text: both on with the
    // default skin gives "11 Default".
    static std::string Held(const SetupOptions& iSetup) {
        return std::to_string(iSetup.getLogoIntro()) + std::to_string(iSetup.getInfotip()) + " " +
               iSetup.getSkinName().c_str();
    }

    // Declared before the sound manager, whose initialiser uses it: members are built in the order
    // of their declaration.
    TestApplication mApplication;
    RecordingSoundManager& mSound = InstallSilentSound(mApplication);
};

} // namespace

TEST_F(SetupFilesTest, AMissingSetupFileIsWrittenWithTheDefaults) {
    SetupOptions setup;
    ASSERT_EQ(setup.load(), ERROR_OK);
    EXPECT_EQ(Held(setup), "11 Default");
    EXPECT_EQ(ReadLocal(kSetupFile), kDefaultSetup);
}

TEST_F(SetupFilesTest, ASavedSetupIsReadBackAtTheNextStart) {
    {
        // The first object ends with this block, so the next one can know the skin only from the
        // file.
        SetupOptions setup;
        ASSERT_EQ(setup.load(), ERROR_OK);
        setup.setSkinName("Nuit");
        ASSERT_EQ(setup.save(), ERROR_OK);
    }
    SetupOptions next;
    ASSERT_EQ(next.load(), ERROR_OK);
    EXPECT_EQ(Held(next), "11 Nuit");
    EXPECT_EQ(ReadLocal(kSetupFile), "TutorialIntro = 1\r\nLogoIntro = 1\r\nInfotip = 1\r\nSystemCursor = 0\r\n"
                                     "SkinName = Nuit\r\n");
}

TEST_F(SetupFilesTest, EditedSwitchesAreReadOnlyAsTrueOrOne) {
    struct Case {
        const char* value;
        bool on;
    };
    // Both switches are on by default, so the cases that expect off show that the value was really
    // read. Numbers other than 1 count as off.
    const Case cases[] = {{"true", true}, {"1", true}, {"false", false}, {"2", false}, {"0", false}};
    for (const Case& c : cases) {
        WriteLocal(kSetupFile, std::string("LogoIntro = ") + c.value + "\nInfotip = " + c.value + "\n");
        SetupOptions setup;
        ASSERT_EQ(setup.load(), ERROR_OK) << c.value;
        EXPECT_EQ(setup.getLogoIntro(), c.on) << c.value;
        EXPECT_EQ(setup.getInfotip(), c.on) << c.value;
        EXPECT_EQ(setup.getSkinName(), "Default") << "a key left out keeps its value";
    }
}

TEST_F(SetupFilesTest, TheArchiveCopyIsReadWhenTheWorkingFolderHasNone) {
    OpenArchive({{"data\\setup.ini", "LogoIntro = 0\r\nSkinName = Bleu\r\n"}});
    SetupOptions setup;
    ASSERT_EQ(setup.load(), ERROR_OK);
    // Infotip is not in the archive's file and keeps its default of 1.
    EXPECT_EQ(Held(setup), "01 Bleu");
    // The local file names only the skin. The logo switch then reads 1 and not the archive's 0, so
    // the two files are not merged.
    WriteLocal(kSetupFile, "SkinName = Vert\r\n");
    SetupOptions edited;
    ASSERT_EQ(edited.load(), ERROR_OK);
    EXPECT_EQ(Held(edited), "11 Vert") << "the working folder's file comes first";
}

TEST_F(SetupFilesTest, AHostileSetupFileIsReportedAndKeepsTheDefaults) {
    std::string bytes = "\x01\xFF garbage without equal sign\n";
    bytes += std::string(5000, 'x') + "\n";
    bytes += "Infotip\n=\nUnknown = 3\nSkinName = ";
    // The length is given because the text holds a null byte, which would otherwise end it.
    bytes += std::string("\0\x7F", 2);
    WriteLocal(kSetupFile, bytes);
    SetupOptions setup;
    tstest::ReportCapture capture;
    ASSERT_EQ(setup.load(), ERROR_OK);
    EXPECT_EQ(setup.getLogoIntro(), true);
    EXPECT_EQ(setup.getInfotip(), true);
    // The five are the garbage line, the 5000 x, Infotip without a sign, the lone sign and the
    // unknown key. The skin line is not reported.
    EXPECT_EQ(tstest::CountOf(capture.Output(), "Erreur dans data\\setup.ini"), 5) << "one report per bad line";
    ASSERT_EQ(setup.save(), ERROR_OK);
    SetupOptions next;
    ASSERT_EQ(next.load(), ERROR_OK);
    EXPECT_EQ(Held(next), Held(setup)) << "whatever was kept is written back whole";
}

TEST_F(SetupFilesTest, SavedSoundSettingsAreReadBackAndApplied) {
    {
        Settings settings;
        settings.setVolume1(40);
        settings.setEnabled0(false);
        ASSERT_EQ(settings.saveToFile(), ERROR_OK);
    }
    // Numbers take four bytes, lowest first: 0x28 is the volume of 40 just set, and 0xB2 the
    // default of 178 for the other. The last byte is the switch turned off.
    EXPECT_EQ(ReadLocal(kSettingsFile), std::string("\0\0\0\0\x28\0\0\0\xB2\0\0\0\x01\x00", 14));
    Settings next;
    // Turned on first, so that finding it off later can only come from the load.
    mSound.enableChannelGroup(0, true);
    ASSERT_EQ(next.loadFromFile(), ERROR_OK);
    EXPECT_EQ(next.getVolume1(), 40);
    EXPECT_FALSE(next.getEnabled0());
    EXPECT_FALSE(mSound.isChannelGroupEnabled(0)) << "applied";
    EXPECT_EQ(mSound.getChannelGroupVolume(1), 40);
}

TEST_F(SetupFilesTest, ABadSettingsFileIsReportedUnderTheGamesNameAndKeepsTheDefaults) {
    // Volume 1 of 300.
    WriteLocal(kSettingsFile, std::string("\0\0\0\0\x2C\x01\0\0\x10\0\0\0\x01\x01", 14));
    Settings settings;
    tstest::ReportCapture capture;
    EXPECT_EQ(settings.loadFromFile(), ERROR_INVALID);
    EXPECT_NE(capture.Output().find("Settings::serialize"), std::string::npos) << capture.Output();
    EXPECT_EQ(settings.getVolume1(), 178);
    // The file holds 16 for volume 0, yet the default stays: after the bad volume 1 it is not
    // taken over.
    EXPECT_EQ(settings.getVolume0(), 178);
}
