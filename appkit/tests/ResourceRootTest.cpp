// Files of an archive whose root marker lies below its top: the kit's streams complete every path with
// the root's folder, so the language table, a skin's colours and the settings are found where they lie,
// and a registered big file still comes first for the files it covers.

#include "BindingFixture.h"
#include "GuiManagers.h"
#include "SilentSound.h"

#include "engine2d/Engine2DRecording.h"
#include "gui/ComponentGSManager.h"
#include "gui/InterfaceManager.h"
#include "gui/Skin.h"
#include "gui/SkinManager.h"
#include "io/BigFile.h"
#include "io/IniReader.h"
#include "main/Lang.h"
#include "main/SettingsGeneric.h"
#include "rscpack/RawResource.h"
#include "testing/ReportCapture.h"
#include "testing/TestText.h"
#include "utils/ErrorCode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Ends with its separator, so names are completed by simply appending to it.
const std::string kRoot = "game\\";
const std::string kBleuIni = "data\\Ressources\\skins\\Bleu\\skin.ini";

// Builds the 14 bytes of a settings file: a zero first word, the two volumes as little-endian
// words, then two flags that are on. A volume of 11 becomes 0B 00 00 00. The cast to unsigned
// keeps the shifts well defined for negative values.
std::string SettingsFile(const std::int32_t iVolume1, const std::int32_t iVolume0) {
    std::string bytes(4, '\0');
    for (const std::int32_t word : {iVolume1, iVolume0}) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes += char((std::uint32_t(word) >> shift) & 0xFF);
        }
    }
    return bytes + "\x01\x01";
}

class ResourceRootTest : public BindingTest {
protected:
    void SetUp() override {
        BindingTest::SetUp();
        const GuiManagers gui(mApplication, mEngine);
        mSkins = gui.skins;
        mStyles = gui.styles;
        mInterface = gui.interface;
        mApplication.setManager(mLang);
        // The colours are declared before any skin is read, because a skin's ini refers to them by
        // name while the tests ask for them by index: 1 is SKIN_COLOR_BACK. The values given here
        // are the defaults.
        mSkins->setSkinColorCount(2);
        mSkins->setSkinColor(0, "SKIN_COLOR_TEXT", Color(1, 2, 3, 255));
        mSkins->setSkinColor(1, "SKIN_COLOR_BACK", Color(4, 5, 6, 255));
    }
    void TearDown() override {
        // The managers go before the base fixture is taken down. The pointers held by this class
        // dangle from here on.
        mApplication.deleteManagers();
        BindingTest::TearDown();
    }
    // The archive of these files (name below the root, bytes), with the root marker; the application then
    // takes the root's folder as its base, as it does when it starts running.
    void StartBelowRoot(const std::vector<std::pair<std::string, std::string>>& iFiles) {
        std::vector<rscpack::Resource> resources;
        for (const auto& [name, bytes] : iFiles) {
            rscpack::Resource resource;
            std::string error;
            // A failed ASSERT in a helper leaves the helper only, so the test body would carry on
            // after it.
            ASSERT_TRUE(rscpack::MakeRawResource(kRoot + name, {bytes.begin(), bytes.end()}, &resource, &error))
                << error;
            resources.push_back(std::move(resource));
        }
        StartWith({kRoot + "_root.txt"}, std::move(resources));
        // The marker's folder must have been recognised as the root before it is used as the base
        // path; otherwise the lookups that follow would prove nothing.
        ASSERT_EQ(SystemTarsel::getResourceRoot(), kRoot);
        mApplication.setBasePath(kRoot.c_str());
    }
    static void WriteFile(const std::string& iPath, const std::string& iText) {
        std::filesystem::create_directories(std::filesystem::path(iPath).parent_path());
        // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
        // when the function returns.
        std::ofstream(iPath, std::ios::binary) << iText;
    }

    Engine2DRecording* const mEngine = new Engine2DRecording;
    Lang* const mLang = new Lang;
    SkinManager* mSkins = nullptr;
    ComponentGSManager* mStyles = nullptr;
    InterfaceManager* mInterface = nullptr;
};

} // namespace

TEST_F(ResourceRootTest, TheLanguageASkinAndTheSettingsAreFoundBelowTheRoot) {
    // The names are given without the root, as the code under test asks for them; the helper puts
    // "game\" in front when storing them.
    StartBelowRoot({
        {"data\\Ressources\\lang.ini", "LANG_ERROR = Faute\r\n"},
        {kBleuIni, "SKIN_COLOR_TEXT = Color(7,8,9,255)\r\nSKIN_COLOR_BACK = Color(10,20,30,40)\r\n"},
        {"data\\settings.dat", SettingsFile(11, 22)},
    });
    ASSERT_EQ(mLang->init(), ERROR_OK);
    EXPECT_EQ(mLang->getText(0), "Faute");

    ASSERT_EQ(mSkins->init(), ERROR_OK);
    ASSERT_EQ(mSkins->getObjectCount(), 1);
    // Index 1 reads the SKIN_COLOR_BACK line of the ini, not the default of (4, 5, 6, 255) from
    // SetUp.
    EXPECT_EQ(mSkins->getObject(0)->getColor(1), Color(10, 20, 30, 40));

    // The sound manager must be there before the settings object, whose constructor already pushes
    // its default volumes to it.
    InstallSilentSound(mApplication);
    SettingsGeneric settings("data\\settings.dat", 0);
    ASSERT_EQ(settings.loadFromFile(), ERROR_OK);
    EXPECT_EQ(settings.getVolume1(), 11);
    EXPECT_EQ(settings.getVolume0(), 22);

    EXPECT_FALSE(std::filesystem::exists("game")) << "nothing was missing, so nothing was written";
    EXPECT_FALSE(std::filesystem::exists("data"));
}

TEST_F(ResourceRootTest, WrittenFilesGoBelowTheRootAndAreReadBackFirst) {
    StartBelowRoot({{"data\\Ressources\\lang.ini", "LANG_ERROR = Faute\r\n"}});
    IniReader writer("data\\Ressources\\lang.ini");
    StringBase<char> text("Ecrit");
    // add ties a key to a variable: write takes the value from it, while read, in the big file
    // test, stores into it.
    writer.add("LANG_ERROR", &text);
    ASSERT_EQ(writer.write(), ERROR_OK);
    EXPECT_TRUE(std::filesystem::exists("game/data/Ressources/lang.ini"));
    // No temporary file may be left beside the finished one.
    EXPECT_FALSE(std::filesystem::exists("game/data/Ressources/lang.ini.tmp"));

    ASSERT_EQ(mLang->init(), ERROR_OK);
    EXPECT_EQ(mLang->getText(0), "Ecrit") << "the working folder's copy before the archive's";
}

TEST_F(ResourceRootTest, AMissingFileIsLookedUpByItsCompletedName) {
    // The archive holds nothing but the marker, which is enough to set the root.
    StartBelowRoot({});
    const tstest::ReportCapture capture;
    IniReader reader("absent.ini");
    EXPECT_EQ(reader.read(), ERROR_FILEIO_FILENOTFOUND);
    // Both messages must carry the completed name, once each, so a second lookup under the bare
    // name would not pass unnoticed.
    EXPECT_EQ(tstest::CountOf(capture.Output(), "Resolving game\\absent.ini to 0 (no files found)\n"), 1)
        << capture.Output();
    EXPECT_EQ(tstest::CountOf(capture.Output(), "Fichier introuvable : game\\absent.ini"), 1);
    EXPECT_NE(capture.Output().find("in function IniReader::read"), std::string::npos);
}

// The big file is made from the working folder's "src" before the base folder is set, at the place the
// completed name "skins.big" points to.
TEST_F(ResourceRootTest, ARegisteredBigFilesIniIsReadAndItsSkinIsNotOverwritten) {
    const std::string ini = "SKIN_COLOR_TEXT = Color(7,8,9,255)\r\nSKIN_COLOR_BACK = Color(1,1,1,1)\r\n";
    WriteFile("src/Vert/skin.ini", ini);
    WriteFile("src/Vert/fileDir.png", "x");
    WriteFile("src/extra.ini", "LANG_ERROR = Paquet\r\n");
    {
        // The inner scope destroys the BigFile object before the application opens the same file.
        BigFile bigFile;
        // What lies below "src" is stored under the given folder: src/Vert/skin.ini becomes
        // data\Ressources\skins\Vert\skin.ini, and src/extra.ini lands beside the Vert folder.
        ASSERT_EQ(bigFile.create("game\\skins.big", "src\\", "data\\Ressources\\skins", {}), ERROR_OK);
    }
    StartBelowRoot({});
    ASSERT_EQ(mApplication.addBigFile("skins.big"), ERROR_OK);

    StringBase<char> text;
    IniReader reader("data\\Ressources\\skins\\extra.ini");
    reader.add("LANG_ERROR", &text);
    ASSERT_EQ(reader.read(), ERROR_OK);
    EXPECT_EQ(text, "Paquet");

    ASSERT_EQ(mSkins->init(), ERROR_OK);
    ASSERT_EQ(mSkins->getObjectCount(), 1);
    // (1, 1, 1, 1) comes from the packed ini; the default would have been (4, 5, 6, 255).
    EXPECT_EQ(mSkins->getObject(0)->getColor(1), Color(1, 1, 1, 1));
    EXPECT_FALSE(std::filesystem::exists("game/data")) << "no defaults written on disk";
    EXPECT_FALSE(std::filesystem::exists("data"));
}
