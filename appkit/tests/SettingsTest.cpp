/*
 * Settings objects are saved to and loaded from small binary files, and their values are compared
 * with those the sound manager ends up with. Constructing one pushes its defaults to the sound
 * manager; a successful load replaces the object's values and pushes them again, while a failed
 * one must leave both sides alone. Held and Applied write the two sides in the same form, group 1
 * before group 0, so one expected string serves for both.
 */
#include "main/SettingsGeneric.h"

#include "ArchiveFixture.h"
#include "SilentSound.h"
#include "testing/ReportCapture.h"
#include "utils/ErrorCode.h"

#include <filesystem>

namespace {

using Log = std::vector<std::string>;

// The same file twice: the first path is what the settings are given, the second is how the tests
// reach it on disk.
constexpr const char* kSettingsPath = "data\\settings.dat";
constexpr const char* kLocalPath = "data/settings.dat";

// The file of these values, as little-endian words and bytes.
std::string FileOf(const std::uint32_t iCode, const std::int32_t iVolume1, const std::int32_t iVolume0,
                   const std::uint8_t iEnabled1, const std::uint8_t iEnabled0) {
    std::string bytes;
    // Three words of 4 bytes and two flag bytes make 14. A volume of -1 is written as FF FF FF FF.
    for (const std::uint32_t word : {iCode, std::uint32_t(iVolume1), std::uint32_t(iVolume0)}) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes += char((word >> shift) & 0xFF);
        }
    }
    return bytes + char(iEnabled1) + char(iEnabled0);
}

class SettingsTest : public ArchiveFixture {
protected:
    // What the sound manager holds: both groups' volume and flag.
    std::string Applied() const {
        return std::to_string(mSound.getChannelGroupVolume(1)) +
               (mSound.isChannelGroupEnabled(1) ? " on, " : " off, ") +
               std::to_string(mSound.getChannelGroupVolume(0)) + (mSound.isChannelGroupEnabled(0) ? " on" : " off");
    }
    static std::string Held(const SettingsGeneric& iSettings) {
        return std::to_string(iSettings.getVolume1()) + (iSettings.getEnabled1() ? " on, " : " off, ") +
               std::to_string(iSettings.getVolume0()) + (iSettings.getEnabled0() ? " on" : " off");
    }

    TestApplication mApplication;
    // Must stay below mApplication: members are initialised in declaration order, and this one
    // needs the application to exist.
    RecordingSoundManager& mSound = InstallSilentSound(mApplication);
};

} // namespace

TEST_F(SettingsTest, TheDefaultsArePushedAndSavedAsFourteenBytes) {
    SettingsGeneric settings(kSettingsPath, 0);
    EXPECT_EQ(Applied(), "178 on, 178 on");
    ASSERT_EQ(settings.saveToFile(), ERROR_OK);
    // The length is given because the literal contains zero bytes, at which a plain conversion
    // would stop. B2 is 178, the default volume.
    EXPECT_EQ(ReadLocal(kLocalPath), std::string("\0\0\0\0\xB2\0\0\0\xB2\0\0\0\x01\x01", 14));
}

TEST_F(SettingsTest, ASavedFileLoadsBackAndIsApplied) {
    {
        SettingsGeneric saved(kSettingsPath, 7);
        saved.setVolume1(0);
        saved.setVolume0(255);
        saved.setEnabled1(false);
        ASSERT_EQ(saved.saveToFile(), ERROR_OK);
    }
    EXPECT_EQ(ReadLocal(kLocalPath), FileOf(7, 0, 255, 0, 1)) << "the stream code is the first word";
    // Group 1 is switched on again, so the "off" expected at the end has to come from the load.
    mSound.enableChannelGroup(1, true);
    // Constructed with code 0 although the file says 7: the first word is not compared on loading.
    SettingsGeneric loaded(kSettingsPath, 0);
    ASSERT_EQ(loaded.loadFromFile(), ERROR_OK);
    EXPECT_EQ(Held(loaded), "0 off, 255 on");
    EXPECT_EQ(Applied(), "0 off, 255 on");
}

TEST_F(SettingsTest, ABadFileKeepsTheSettingsAndAppliesNothing) {
    struct Case {
        const char* name;
        std::string bytes;
        int code;
    };
    // The short file lacks just its last flag byte, and 256 and -1 are the nearest values outside
    // the accepted range of 0 to 255.
    const Case cases[] = {
        {"empty", "", ERROR_FILEIO_READERROR},
        {"short", FileOf(0, 10, 20, 0, 0).substr(0, 13), ERROR_FILEIO_READERROR},
        {"volume 256", FileOf(0, 256, 20, 1, 1), ERROR_INVALID},
        {"volume -1", FileOf(0, 10, -1, 1, 1), ERROR_INVALID},
    };
    for (const Case& test : cases) {
        WriteLocal(kLocalPath, test.bytes);
        SettingsGeneric settings(kSettingsPath, 0);
        // Throws away what the constructor logged, so the log checked below holds nothing but
        // calls made by the load.
        mSound.takeLog();
        tstest::ReportCapture capture;
        EXPECT_EQ(settings.loadFromFile(), test.code) << test.name;
        // In the last case the volume 10 is valid and read before the bad -1, yet it is not kept:
        // values are stored once the whole file has passed.
        EXPECT_EQ(Held(settings), "178 on, 178 on") << test.name;
        EXPECT_EQ(mSound.takeLog(), Log()) << test.name;
        EXPECT_NE(capture.Output().find("SettingsGeneric::loadFromFile"), std::string::npos) << test.name;
    }
}

TEST_F(SettingsTest, AMissingFileIsReported) {
    SettingsGeneric settings(kSettingsPath, 0);
    tstest::ReportCapture capture;
    EXPECT_EQ(settings.loadFromFile(), ERROR_FILEIO_FILENOTFOUND);
    EXPECT_NE(capture.Output().find("SettingsGeneric::loadFromFile"), std::string::npos);
}

TEST_F(SettingsTest, VolumesAtTheLimitsAndAnyFirstWordLoad) {
    // Both ends of the volume range are accepted, and the first word may hold anything.
    WriteLocal(kLocalPath, FileOf(0xDEADBEEF, 255, 0, 1, 0));
    SettingsGeneric settings(kSettingsPath, 0);
    ASSERT_EQ(settings.loadFromFile(), ERROR_OK);
    EXPECT_EQ(Held(settings), "255 on, 0 off");
    EXPECT_EQ(Applied(), "255 on, 0 off");
}

TEST_F(SettingsTest, TheWorkingFolderComesBeforeTheArchive) {
    OpenArchive({{kSettingsPath, FileOf(0, 1, 2, 1, 1)}});
    SettingsGeneric settings(kSettingsPath, 0);
    ASSERT_EQ(settings.loadFromFile(), ERROR_OK);
    EXPECT_EQ(Held(settings), "1 on, 2 on") << "the archive's, with no file of the working folder";
    WriteLocal(kLocalPath, FileOf(0, 3, 4, 1, 1));
    // The same object loads again and finds the new file, so the place is looked up on each load
    // rather than remembered.
    ASSERT_EQ(settings.loadFromFile(), ERROR_OK);
    EXPECT_EQ(Held(settings), "3 on, 4 on");
}

TEST_F(SettingsTest, ASaveThatFailsIsReported) {
    // A plain file named "data" occupies the folder's name, so the settings file cannot be created
    // below it.
    WriteLocal("data", "a file where the folder should be");
    SettingsGeneric settings(kSettingsPath, 0);
    tstest::ReportCapture capture;
    EXPECT_EQ(settings.saveToFile(), ERROR_FILEIO_INVALIDFILE);
    EXPECT_NE(capture.Output().find("SettingsGeneric::saveToFile"), std::string::npos) << capture.Output();
}
