/*
 * Reads and writes small key and value files through variables bound to an IniReader, and checks
 * both the variables and the reports logged on the way. A test writes a file, or opens an archive
 * that holds one, adds its keys, reads, and looks at what was filled. A reader remembers which
 * keys a read has filled: this decides whether a repeated key is refused and whether
 * writeIfIncomplete writes at all. Values that name a language text depend on a text source shared
 * by the whole program, which a test must install before it reads.
 */
#include "io/IniReader.h"
#include "io/LangValue.h"

#include "ArchiveFixture.h"
#include "testing/ReportCapture.h"
#include "testing/TestText.h"
#include "utils/ErrorCode.h"

#include <filesystem>
#include <map>

namespace {

using IniReaderTest = ArchiveFixture;

const std::map<std::string, std::string> kLangTexts = {{"LANG_TITLE", "Duel de mages"}, {"LANG_EMPTY", ""}};

// The pointer answered stays valid after the call, because it points into a map that is constant
// and outlives the tests.
const char* TableText(const char* const iKey) {
    const auto found = kLangTexts.find(iKey);
    // As the language table answers an unknown key: logged there, an empty text.
    return found != kLangTexts.end() ? found->second.c_str() : "";
}

// Installs the text source for as long as the object lives. Taking it away at the end matters,
// because another test relies on there being none.
class LangTexts {
public:
    LangTexts() { SetLangTextSource(&TableText); }
    ~LangTexts() { SetLangTextSource(nullptr); }
};

} // namespace

TEST_F(IniReaderTest, KeysAndValuesLoseOneBlankNextToTheFirstEqualSign) {
    struct Case {
        std::string line;
        std::string key;
        std::string value;
    };
    // One blank goes on each side of the first equal sign and the others stay: with two on each
    // side, the key keeps one at its end and the value one at its start. Later equal signs belong
    // to the value.
    const Case cases[] = {
        {"Key=Value", "Key", "Value"},
        {"Key = Value", "Key", "Value"},
        {"Key  =  Value ", "Key ", " Value "},
        {"Key=a=b", "Key", "a=b"},
        {"Key =", "Key", ""},
        {"=x", "", "x"},
    };
    for (const Case& c : cases) {
        // A start value no case expects, so that an empty result is seen to come from the file.
        StringBase<char> value = "unset";
        WriteLocal("cfg.ini", c.line + "\r\n");
        IniReader reader("cfg.ini");
        // The key is bound with its leftover blank, and that the value arrives shows that keys are
        // compared blank for blank.
        reader.add(c.key.c_str(), &value);
        tstest::ReportCapture capture;
        EXPECT_EQ(reader.read(), ERROR_OK);
        EXPECT_EQ(value, c.value.c_str()) << c.line;
        EXPECT_TRUE(capture.Errors().empty() && capture.Output().find("EROR") == std::string::npos)
            << c.line << capture.Output();
    }
}

TEST_F(IniReaderTest, BadLinesAreReportedOneByOneAndTheRestIsRead) {
    bool a = false;
    StringBase<char> b;
    Color c;
    WriteLocal("cfg.ini", "// comment\r\n"
                          "\r\n"
                          "A = 1\r\n"
                          "A = 0\r\n"
                          " // not a comment\r\n"
                          "Unknown = 3\r\n"
                          "C = Color(1,2,3)\r\n"
                          "B = last\n");
    IniReader reader("cfg.ini");
    reader.add("A", &a);
    reader.add("B", &b);
    reader.add(new ReaderTypeSimple<Color>("C", &c));
    tstest::ReportCapture capture;
    // Bad lines do not make the read fail; the log is where they show.
    EXPECT_EQ(reader.read(), ERROR_OK);
    EXPECT_TRUE(a) << "the second line of a key is ignored";
    EXPECT_EQ(b, "last");
    EXPECT_EQ(c.getA(), 0) << "a rejected colour keeps the variable";
    const std::string& log = capture.Output();
    EXPECT_NE(log.find("Erreur dans cfg.ini, ligne 4 : Identificateur déjà rempli. (\"A = 0\")"), std::string::npos)
        << log;
    EXPECT_NE(log.find("Erreur dans cfg.ini, ligne 5 : Impossible de trouver le \"=\" (\" // not a comment\")"),
              std::string::npos);
    EXPECT_NE(log.find("Erreur dans cfg.ini, ligne 6 : Identificateur inconnu (\"Unknown = 3\")"), std::string::npos);
    EXPECT_NE(log.find("Erreur dans cfg.ini, ligne 7 : Impossible de parser la ligne (\"C = Color(1,2,3)\")"),
              std::string::npos);
    EXPECT_EQ(tstest::CountOf(log, "Erreur dans cfg.ini"), 4);

    // The log variable refers to the capture's own text, so after this it shows the second read
    // alone.
    capture.Clear();
    // The keys filled by the first read stay filled, so both A lines, C and B are all refused now,
    // which makes four.
    EXPECT_EQ(reader.read(), ERROR_OK);
    EXPECT_EQ(tstest::CountOf(log, "Identificateur déjà rempli."), 4) << "a rejected value fills its key too";
}

TEST_F(IniReaderTest, ValuesOfEachReaderType) {
    struct BoolCase {
        const char* text;
        bool value;
    };
    for (const BoolCase& c :
         {BoolCase{"true", true}, BoolCase{"false", false}, BoolCase{"1", true}, BoolCase{"01", true},
          BoolCase{"1x", true}, BoolCase{"yes", false}, BoolCase{"2", false}, BoolCase{"0", false}}) {
        // Starts at the opposite, so a read that left the variable alone would fail the check.
        // Text that begins with the number 1, such as 01 or 1x, counts as true, and words other
        // than true as false without being refused.
        bool value = !c.value;
        ReaderTypeSimple<bool> bound("k", &value);
        EXPECT_TRUE(bound.read(c.text));
        EXPECT_EQ(value, c.value) << c.text;
    }
    struct ColorCase {
        const char* text;
        bool accepted;
        Color value;
    };
    // Channels are held to 0 to 255, so 300 becomes 255 and -5 becomes 0, and a number too long
    // for an integer ends at 255. Blanks before a number and text after the bracket are accepted,
    // but the capital C, the bracket and four numbers are required.
    for (const ColorCase& c : {ColorCase{"Color(255,128,0,255)", true, Color(255, 128, 0, 255)},
                               ColorCase{"Color(300,-5,0,255)", true, Color(255, 0, 0, 255)},
                               ColorCase{"Color( 1, 2, 3, 4) trailing", true, Color(1, 2, 3, 4)},
                               ColorCase{"Color(99999999999999,1,1,1)", true, Color(255, 1, 1, 1)},
                               ColorCase{"Color(1,2,3)", false, Color()}, ColorCase{"color(1,2,3,4)", false, Color()},
                               ColorCase{"Color 1,2,3,4", false, Color()}}) {
        // Left at its default when the text is rejected, which the rejected rows expect.
        Color value;
        ReaderTypeSimple<Color> reader("k", &value);
        EXPECT_EQ(reader.read(c.text), c.accepted) << c.text;
        EXPECT_EQ(value.getR(), c.value.getR()) << c.text;
        EXPECT_EQ(value.getG(), c.value.getG()) << c.text;
        EXPECT_EQ(value.getA(), c.value.getA()) << c.text;
    }
    struct TextCase {
        const char* stored;
        const char* value;
    };
    // Escapes are read from left to right: a backslash with n becomes a line break, and a doubled
    // backslash becomes one, leaving a following n as a letter. An unknown pair or a lone
    // backslash at the end is kept as it stands.
    for (const TextCase& c : {TextCase{"a\\nb", "a\nb"}, TextCase{"a\\\\nb", "a\\nb"}, TextCase{"a\\xb", "a\\xb"},
                              TextCase{"end\\", "end\\"}, TextCase{"\\\\\\n", "\\\n"}}) {
        StringBase<char> value;
        ReaderTypeSimple<StringBase<char>> reader("k", &value);
        EXPECT_TRUE(reader.read(c.stored));
        EXPECT_EQ(value, c.value) << c.stored;
    }
}

TEST_F(IniReaderTest, WrittenFileReadsBackTheSameValues) {
    bool on = true;
    bool off = false;
    StringBase<char> text = "deux\nlignes \\ et une barre";
    Color colour(10, 20, 30, 40);
    IniReader writer("config\\cfg.ini");
    writer.add("On", &on);
    writer.add("Off", &off);
    writer.add("Text", &text);
    writer.add(new ReaderTypeSimple<Color>("Colour", &colour));
    // With an empty key the value is written alone, without an equal sign.
    writer.add("", &on);
    ASSERT_EQ(writer.write(), ERROR_OK);
    EXPECT_EQ(ReadLocal("config/cfg.ini"), "On = 1\r\nOff = 0\r\nText = deux\\nlignes \\\\ et une barre\r\n"
                                           "Colour = Color(10,20,30,40)\r\n1\r\n");
    // Writing goes through a temporary file beside the target, which must be gone once the write
    // has succeeded.
    EXPECT_FALSE(std::filesystem::exists(mFolder.Path("config/cfg.ini.tmp")));

    // The variables start at the opposite of what was written, so the checks prove that both were
    // read.
    bool readOn = false;
    bool readOff = true;
    StringBase<char> readText;
    Color readColour;
    IniReader reader("config\\cfg.ini");
    reader.add("On", &readOn);
    reader.add("Off", &readOff);
    reader.add("Text", &readText);
    reader.add(new ReaderTypeSimple<Color>("Colour", &readColour));
    // Takes in the report on the file's last line, which has no equal sign and is skipped.
    tstest::ReportCapture capture;
    EXPECT_EQ(reader.read(), ERROR_OK);
    EXPECT_TRUE(readOn);
    EXPECT_FALSE(readOff);
    EXPECT_EQ(readText, text);
    EXPECT_EQ(readColour.getB(), 30);
    EXPECT_EQ(readColour.getA(), 40);
}

TEST_F(IniReaderTest, AFailedWriteKeepsTheOldFileAndIsReported) {
    WriteLocal("cfg.ini", "Name = old\r\n");
    // A folder with the temporary file's name stops the write before it can touch the old file.
    std::filesystem::create_directories(mFolder.Path("cfg.ini.tmp"));
    StringBase<char> name = "new";
    bool missing = true;
    IniReader reader("cfg.ini");
    reader.add("Name", &name);
    reader.add("Missing", &missing);
    tstest::ReportCapture capture;
    EXPECT_EQ(reader.write(), ERROR_FILEIO_INVALIDFILE);
    // The old value replaces "new" in the variable, so the write that succeeds later puts old back
    // into the file.
    ASSERT_EQ(reader.read(), ERROR_OK);
    EXPECT_EQ(name, "old");
    EXPECT_EQ(reader.writeIfIncomplete(), ERROR_FILEIO_INVALIDFILE) << "Missing was not filled";
    EXPECT_EQ(ReadLocal("cfg.ini"), "Name = old\r\n");
    EXPECT_NE(capture.Output().find("IniReader::write"), std::string::npos);

    std::filesystem::remove(mFolder.Path("cfg.ini.tmp"));
    // Needs no new read: the reader still knows that Missing was not filled, even after a failed
    // write.
    EXPECT_EQ(reader.writeIfIncomplete(), ERROR_OK);
    EXPECT_EQ(ReadLocal("cfg.ini"), "Name = old\r\nMissing = 1\r\n") << "the new key appears with its default";
}

TEST_F(IniReaderTest, WriteIfIncompleteLeavesAFileThatGaveEveryKey) {
    WriteLocal("cfg.ini", "Tint = Color(1,2)\r\nOn = 0\r\n");
    Color tint(9, 9, 9, 9);
    bool on = true;
    IniReader reader("cfg.ini");
    reader.add(new ReaderTypeSimple<Color>("Tint", &tint));
    reader.add("On", &on);
    tstest::ReportCapture capture;
    ASSERT_EQ(reader.read(), ERROR_OK);
    EXPECT_EQ(tint.getR(), 9) << "a rejected value keeps the variable";
    // Tint counts as filled although its value was rejected, so nothing is missing. A write would
    // have replaced the faulty text with the 9,9,9,9 of the variable.
    EXPECT_EQ(reader.writeIfIncomplete(), ERROR_OK);
    EXPECT_EQ(ReadLocal("cfg.ini"), "Tint = Color(1,2)\r\nOn = 0\r\n") << "a rejected value still gave its key";

    IniReader complete("cfg.ini");
    complete.add("On", &on);
    // Written in a form the writer itself would not use, with no blanks and a bare line feed, so
    // any rewrite would show.
    WriteLocal("cfg.ini", "On=1\n");
    ASSERT_EQ(complete.read(), ERROR_OK);
    EXPECT_EQ(complete.writeIfIncomplete(), ERROR_OK);
    EXPECT_EQ(ReadLocal("cfg.ini"), "On=1\n") << "nothing was missing, nothing is written";
}

TEST_F(IniReaderTest, LangValuesBecomeTheirTextAndAreWrittenAsIt) {
    WriteLocal("cfg.ini", "Title = LANG(LANG_TITLE)\r\nTypo = LANG(LANG_TYPO)\r\nOpen = LANG(LANG_TITLE\r\n"
                          "Plain = LANG(LANG_TITLE) !\r\n");
    // Must be in place before the read, since the texts are looked up while the values are read.
    const LangTexts texts;
    StringBase<char> title;
    // Starts with a text so that the empty answer for the unknown key is seen to replace it.
    StringBase<char> typo = "x";
    StringBase<char> openValue;
    StringBase<char> plain;
    IniReader reader("cfg.ini");
    reader.add("Title", &title);
    reader.add("Typo", &typo);
    reader.add("Open", &openValue);
    reader.add("Plain", &plain);
    ASSERT_EQ(reader.read(), ERROR_OK);
    EXPECT_EQ(title, "Duel de mages");
    EXPECT_EQ(typo, "") << "an unknown key takes the language table's answer";
    // The whole value must have the form with both brackets. With the closing one missing, or with
    // text after it, the value is kept letter by letter and nothing is looked up.
    EXPECT_EQ(openValue, "LANG(LANG_TITLE");
    EXPECT_EQ(plain, "LANG(LANG_TITLE) !");
    // Writing puts the text itself into the file, so the reference to the language key is lost
    // from then on.
    ASSERT_EQ(reader.write(), ERROR_OK);
    EXPECT_EQ(ReadLocal("cfg.ini"),
              "Title = Duel de mages\r\nTypo = \r\nOpen = LANG(LANG_TITLE\r\nPlain = LANG(LANG_TITLE) !\r\n");
}

TEST_F(IniReaderTest, ALangValueBeforeTheTextsAreLoadedIsAFatalErrorAndIsKept) {
    WriteLocal("cfg.ini", "Title = LANG(LANG_TITLE)\r\n");
    StringBase<char> title;
    IniReader reader("cfg.ini");
    reader.add("Title", &title);
    tstest::ReportCapture capture;
    // No text source is installed in this test. The fatal error is reported once, yet the read
    // answers success and the variable takes the raw value.
    ASSERT_EQ(reader.read(), ERROR_OK);
    EXPECT_EQ(title, "LANG(LANG_TITLE)");
    EXPECT_EQ(tstest::CountOf(capture.Output(), "Func MsgBox : Erreur fatale ERROR_FAILED : Désérialisation d'un "
                                                "LANG(LANG_*) dans un XML avant le chargement du Manager Lang\n"),
              1)
        << capture.Output();
}

TEST_F(IniReaderTest, ReadsFromTheArchiveInEitherTextType) {
    // The second entry gives its length because its text holds zero bytes, at which a plain C
    // string would end.
    OpenArchive({{"data\\a.ini", "Name = archive\r\n"},
                 {"data\\b.ini", std::string("\xFF\xFEN\0=\0\xE9\0\r\0\n\0", 12)},
                 {"data\\c.ini", "\xEF\xBB\xBFName = x\r\n"}});
    for (const auto& [path, value] : {std::pair<const char*, const char*>{"data\\a.ini", "archive"},
                                      std::pair<const char*, const char*>{"data\\b.ini", "\xE9"}}) {
        StringBase<char> name;
        IniReader reader(path);
        // Both keys are bound to the same variable, as one file uses Name and the other N. The key
        // that a file lacks leaves the variable alone.
        reader.add("Name", &name);
        reader.add("N", &name);
        EXPECT_EQ(reader.read(), ERROR_OK);
        EXPECT_EQ(name, value) << path;
    }
    tstest::ReportCapture capture;
    StringBase<char> name = "kept";
    IniReader utf8("data\\c.ini");
    utf8.add("Name", &name);
    // The byte order mark of UTF-8 makes the read fail as a whole, before any key is filled.
    EXPECT_EQ(utf8.read(), ERROR_NOT_YET_IMPLEMENTED);
    IniReader missing("data\\none.ini");
    EXPECT_EQ(missing.read(), ERROR_FILEIO_FILENOTFOUND);
    EXPECT_EQ(name, "kept");
    // The unsupported text type and the missing file are each logged once.
    EXPECT_EQ(tstest::CountOf(capture.Output(), "in function IniReader::read"), 2);
}
