#include "main/Lang.h"

#include "io/IniReader.h"
#include "main/ApplicationGeneric.h"

#include "ArchiveFixture.h"
#include "AssertCatcher.h"
#include "TestApplication.h"
#include "testing/ReportCapture.h"
#include "utils/ErrorCode.h"

#include <set>
#include <sstream>

namespace {

constexpr const char* kLocalLangFile = "data/Ressources/lang.ini";

// An application whose language table is a real Lang over a tool-built archive.
class LangTest : public ArchiveFixture {
protected:
    void SetUp() override {
        ArchiveFixture::SetUp();
        mApplication.setManager(mLang = new Lang);
    }
    void Load() { ASSERT_EQ(mLang->init(), ERROR_OK); }
    std::string Text(const int iId) const { return mLang->getText(iId).c_str(); }

    TestApplication mApplication;
    Lang* mLang = nullptr;
};

std::vector<std::string> Lines(const std::string& iText) {
    std::vector<std::string> lines;
    std::istringstream in(iText);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

TEST_F(LangTest, BuiltInTextsAndKeys) {
    OpenArchive({});
    Load();
    ASSERT_EQ(mLang->getLangCount(), 160);
    const std::tuple<int, const char*, const char*> cases[] = {
        {0, "LANG_ERROR", "Erreur"},
        {7, "LANG_FATAL_ERROR", "Erreur fatale %s : %s"},
        {44, "LANG_ERROR_FILENOTFOUND", "Fichier non trouvé"},
        {65, "LANG_WINDOW_SCORE_RESET_MSGBOX_TEXT",
         "Attention, tous les scores seront perdus, êtes-vous sûr de vouloir les réinitialiser ?"},
        {67, "LANG_KEY_SPACE", "Espace"},
        {68, "LANG_KEY_NUMPAD_0", "0 (Pavé num.)"},
        {77, "LANG_KEY_NUMPAD_9", "9 (Pavé num.)"},
        {78, "LANG_KEY_NUMBER_0", "0"},
        {87, "LANG_KEY_NUMBER_9", "9"},
        {88, "LANG_KEY_A", "A"},
        {113, "LANG_KEY_Z", "Z"},
        {114, "LANG_KEY_LEFT", "Flèche gauche"},
        {136, "LANG_KEY_F1", "F1"},
        {147, "LANG_KEY_F12", "F12"},
        {148, "LANG_KEY_SCROLL_LOCK", "Arrêt defil"},
        {159, "LANG_KEY_CAPSLOCK", "Verr. maj."},
    };
    for (const auto& [id, key, text] : cases) {
        EXPECT_EQ(Text(id), text) << id;
        EXPECT_EQ(mLang->getText(key), text) << key;
    }
    EXPECT_EQ(static_cast<unsigned char>(Text(44)[17]), 0xE9u) << "texts are Latin-1";
    EXPECT_NE(Text(6).find("installés.\nInstallez"), std::string::npos);

    const std::vector<std::string> written = Lines(ReadLocal(kLocalLangFile));
    ASSERT_EQ(written.size(), 160u);
    std::set<std::string> keys;
    for (const std::string& line : written) {
        ASSERT_EQ(line.compare(0, 5, "LANG_"), 0) << line;
        keys.insert(line.substr(0, line.find(" = ")));
        EXPECT_FALSE(Text(static_cast<int>(keys.size()) - 1).empty());
    }
    EXPECT_EQ(keys.size(), 160u) << "every key is its own";
}

TEST_F(LangTest, WithoutAFileInitWritesEveryIdInOrderAndReadsItBack) {
    OpenArchive({});
    mLang->setLangCount(162);
    mLang->setLang(160, "LANG_GAME_TITLE", "Arène");
    mLang->setLang(161, "LANG_GAME_TWO_LINES", "un\\deux\ntrois");
    Load();

    const std::vector<std::string> lines = Lines(ReadLocal(kLocalLangFile));
    ASSERT_EQ(lines.size(), 162u);
    EXPECT_EQ(lines[0], "LANG_ERROR = Erreur\r");
    EXPECT_EQ(lines[7], "LANG_FATAL_ERROR = Erreur fatale %s : %s\r");
    EXPECT_EQ(lines[160], "LANG_GAME_TITLE = Arène\r");
    EXPECT_EQ(lines[161], "LANG_GAME_TWO_LINES = un\\\\deux\\ntrois\r");

    const std::string before = ReadLocal(kLocalLangFile);
    TestApplication second;
    Lang* const again = new Lang;
    second.setManager(again);
    again->setLangCount(162);
    again->setLang(160, "LANG_GAME_TITLE", "");
    again->setLang(161, "LANG_GAME_TWO_LINES", "");
    ASSERT_EQ(again->init(), ERROR_OK);
    EXPECT_EQ(again->getText(160), "Arène");
    EXPECT_EQ(again->getText(161), "un\\deux\ntrois");
    EXPECT_EQ(ReadLocal(kLocalLangFile), before) << "an existing file is never rewritten";
}

TEST_F(LangTest, APartialFileOverridesOnlyItsKeys) {
    OpenArchive({{"data\\Ressources\\lang.ini", "LANG_BUTTON_CAPTION_YES = Ja\r\nLANG_KEY_A = Q\r\n"}});
    Load();
    EXPECT_EQ(Text(11), "Ja");
    EXPECT_EQ(Text(88), "Q");
    EXPECT_EQ(Text(12), "Non");
    EXPECT_EQ(Text(89), "B");
    EXPECT_TRUE(ReadLocal(kLocalLangFile).empty()) << "read from the archive, nothing written";
}

TEST_F(LangTest, AFileInTheWorkingFolderComesBeforeTheArchive) {
    OpenArchive({{"data\\Ressources\\lang.ini", "LANG_BUTTON_CAPTION_YES = archive\r\n"}});
    WriteLocal(kLocalLangFile, "LANG_BUTTON_CAPTION_YES = saved\n");
    Load();
    EXPECT_EQ(Text(11), "saved");
}

TEST_F(LangTest, AHostileFileChangesOnlyWhatItMay) {
    const std::string longLine(100000, 'x');
    const std::string lines[] = {
        "LANG_ERROR_STRING = Erreur %s%s%n",           // more conversions than the text it replaces
        "LANG_FATAL_ERROR = %s",                       // fewer
        "LANG_TEXTURE_RES_NOT_FOUND = image %s",       // another kind
        "LANG_BUTTON_CAPTION_OK = %n",                 // conversions where there were none
        "LANG_WARNING = Achtung %",                    // a lone '%' at the end
        "LANG_TEXTURE_FILE_NOT_FOUND = Bild %s fehlt", // the same conversions: taken
        "LANG_INFORMATION = 100%% sûr",                // a literal percent sign: taken
        "LANG_BUTTON_CAPTION_NO = Nein",               // no quotes needed
        "LANG_BUTTON_CAPTION_NO = second",             // a key already filled
        "LANG_NOT_A_KEY = x",
        "no equal sign",
        longLine,
        "LANG_ERROR = " + longLine, // over-long but well formed: it is that key's text
    };
    std::string file;
    for (const std::string& line : lines) {
        file += line + "\r\n";
    }
    WriteLocal(kLocalLangFile, file);
    const tstest::ReportCapture capture;
    Load();

    EXPECT_EQ(Text(9), "Erreur %s");
    EXPECT_EQ(Text(7), "Erreur fatale %s : %s");
    EXPECT_EQ(Text(21), "Impossible de charger l'image resssource %i. L'application va maintenant se terminer.");
    EXPECT_EQ(Text(10), "OK");
    EXPECT_EQ(Text(15), "Attention");
    EXPECT_EQ(Text(20), "Bild %s fehlt");
    EXPECT_EQ(Text(8), "100%% sûr");
    EXPECT_EQ(Text(12), "Nein");
    EXPECT_EQ(Text(0), longLine);
    EXPECT_EQ(Text(13), "Annuler");
    EXPECT_NE(capture.Output().find("LANG_ERROR_STRING"), std::string::npos) << "a refused text is reported";
    EXPECT_EQ(ReadLocal(kLocalLangFile), file) << "the file is left as it is";
}

TEST_F(LangTest, KeysFeedTheIniReaderOnceLoaded) {
    OpenArchive({});
    Load();
    const tstest::ReportCapture capture;
    EXPECT_EQ(mLang->getText("LANG_NOPE"), "");
    EXPECT_NE(capture.Output().find("Texte introuvable : LANG_NOPE"), std::string::npos) << capture.Output();
    EXPECT_NE(capture.Output().find("Lang::getText"), std::string::npos);

    WriteLocal("data/setup.ini", "Caption = LANG(LANG_BUTTON_CAPTION_CANCEL)\r\nOther = LANG(LANG_NOPE)\r\n");
    StringBase<char> caption;
    StringBase<char> other("stale");
    IniReader reader("data\\setup.ini");
    reader.add("Caption", &caption);
    reader.add("Other", &other);
    ASSERT_EQ(reader.read(), ERROR_OK);
    EXPECT_EQ(caption, "Annuler");
    EXPECT_EQ(other, "");

    mApplication.setManager(new Lang);
    StringBase<char> unloaded;
    IniReader later("data\\setup.ini");
    later.add("Caption", &unloaded);
    ASSERT_EQ(later.read(), ERROR_OK);
    EXPECT_EQ(unloaded, "LANG(LANG_BUTTON_CAPTION_CANCEL)") << "the table that served the texts is gone";
}

TEST_F(LangTest, TablesChangeOnlyBeforeLoadingAndTextsReadOnlyAfter) {
    OpenArchive({});
    EXPECT_EQ(AssertionOf([&] { mLang->getText(0); }), "mLoaded == true");
    EXPECT_EQ(AssertionOf([&] { mLang->getText("LANG_ERROR"); }), "mLoaded == true");
    EXPECT_EQ(AssertionOf([&] { mLang->setLang(160, "LANG_X", "x"); }), "iId < getLangCount()");
    EXPECT_STREQ(getLangCText(0), "Text unavailable - ApplicationGeneric object not loaded");
    EXPECT_FALSE(isLangLoaded());

    mApplication.setState(APPSTATE_INITIALISING);
    EXPECT_EQ(AssertionOf([&] { mLang->setFileName("x.ini"); }), "gAppG->isBeforeInit()");
    Load();
    EXPECT_TRUE(isLangLoaded());
    EXPECT_STREQ(getLangCText(0), "Erreur");
    EXPECT_EQ(AssertionOf([&] { mLang->setLangCount(200); }), "mLoaded == false");
    EXPECT_EQ(AssertionOf([&] { mLang->setLang(0, "LANG_X", "x"); }), "mLoaded == false");
    EXPECT_EQ(AssertionOf([&] { mLang->getText(160); }), "iLang < getLangCount()");

    const tstest::ReportCapture capture;
    EXPECT_EQ(mLang->init(), ERROR_ALREADY_INITIALIZED);
    EXPECT_NE(capture.Output().find("in function Lang::init"), std::string::npos);
}

TEST_F(LangTest, ErrorTextsComeFromTheTable) {
    OpenArchive({});
    Load();
    const std::pair<int, const char*> cases[] = {
        {0, "Aucune erreur"},
        {11, "Fichier non trouvé"},
        {23, "Non implémenté"},
        {28, "ERROR_ALREADY_IN_A_GAME"},
        {24, "Aucun protocole TCP/IP n'a été détecté"},
        {34, "Déjà initialisé"},
        {35, "Code d'erreur inconnu"},
        {-1, "Code d'erreur inconnu"},
    };
    for (const auto& [code, text] : cases) {
        EXPECT_STREQ(mApplication.getErrorText(code), text) << code;
    }
}

TEST_F(LangTest, AnotherFileNameIsTakenBeforeInit) {
    OpenArchive({});
    mLang->setFileName("data\\other.ini");
    Load();
    EXPECT_EQ(Lines(ReadLocal("data/other.ini")).size(), 160u);
    EXPECT_TRUE(ReadLocal(kLocalLangFile).empty());
}

TEST_F(LangTest, NegativeIdsAreRefusedBeforeAnyTableIsRead) {
    OpenArchive({});
    EXPECT_EQ(AssertionOf([&] { mLang->setLangCount(-1); }), "iCount >= 0");
    EXPECT_EQ(AssertionOf([&] { mLang->setLang(-1, "LANG_X", "x"); }), "iId >= 0");
    EXPECT_STREQ(getLangCText(-1), "Text unavailable - ApplicationGeneric object not loaded") << "not loaded";
    Load();
    EXPECT_EQ(AssertionOf([&] { mLang->getText(-1); }), "iLang >= 0");
    EXPECT_EQ(AssertionOf([&] { getLangCText(-1); }), "iLang >= 0");
    EXPECT_EQ(mLang->getLangCount(), 160);
}

TEST(LangFallbackTest, TheFallbackTextIsEmptyUntilTheFirstTableIsBuilt) {
    resetLangFallbackText();
    EXPECT_STREQ(getLangCText(0), "");
    EXPECT_FALSE(isLangLoaded());
    {
        const Lang lang;
        EXPECT_STREQ(getLangCText(0), "Text unavailable - ApplicationGeneric object not loaded");
    }
    EXPECT_STREQ(getLangCText(0), "Text unavailable - ApplicationGeneric object not loaded") << "from then on";
}
