#include "KR_Exception.h"
#include "KR_LanguageTable.h"

#include "testing/ReportCapture.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using Korrin::KR_LanguageTable;

namespace {

// Runs each test in a fresh temporary working directory, where the table looks for its file.
class LanguageTableTest : public testing::Test {
protected:
    void SetUp() override {
        KR_LanguageTable::destroy_singleton();
        mPrevious = std::filesystem::current_path();
        std::filesystem::current_path(mFolder.Path());
    }
    void TearDown() override {
        KR_LanguageTable::destroy_singleton();
        std::filesystem::current_path(mPrevious);
    }

    static void WriteFile(const std::string& content) { std::ofstream("languages.lang", std::ios::binary) << content; }
    static std::string Get(const char* const key) { return KR_LanguageTable::getSingleton()->get(key); }

    std::filesystem::path mPrevious;
    const tstest::TempFolder mFolder;
};

} // namespace

TEST_F(LanguageTableTest, LoadsTheChosenColumn) {
    WriteFile("\"TWO\",\"deux\",\"two\"\n"
              "\"THREE\",\"trois\",\"three\",\"drei\"\n");
    struct Case {
        int column;
        const char* two;
        const char* three;
    };
    const Case cases[] = {
        {0, "deux", "trois"}, {1, "two", "three"}, {2, "undefined", "drei"}, {3, "undefined", "undefined"}};
    for (const Case& c : cases) {
        tstest::ReportCapture capture;
        ASSERT_TRUE(KR_LanguageTable::getSingleton()->load(c.column));
        EXPECT_EQ(Get("TWO"), c.two) << c.column;
        EXPECT_EQ(Get("THREE"), c.three) << c.column;
    }
}

TEST_F(LanguageTableTest, MalformedLinesAreLoggedAndSkipped) {
    WriteFile("\"AV_MAGE_F\",\"Magicienne\",\"Sorceress\"\r\n"
              "\r\n"
              "\"BROKEN,\"x\",\"y\"\r\n"
              "\"SHORT\"\n"
              "\"OPEN\",\"a\",\"b\n"
              "\n"
              "\"AV_MAGE_F\",\"Mage\",\"Wizardess\"\n"
              "\"EMPTY\",\"\",\"\"\n"
              "\"LAST\",\"dernier\",\"last\"");
    tstest::ReportCapture capture;
    ASSERT_TRUE(KR_LanguageTable::getSingleton()->load(1));
    EXPECT_EQ(Get("AV_MAGE_F"), "Wizardess");
    EXPECT_EQ(Get("EMPTY"), "");
    EXPECT_EQ(Get("LAST"), "last");
    EXPECT_EQ(Get("SHORT"), "undefined");
    EXPECT_EQ(Get("OPEN"), "undefined");

    const std::string& log = capture.Output();
    EXPECT_NE(log.find("languages.lang, line 4 skipped: it has no text in the column"), std::string::npos) << log;
    EXPECT_NE(log.find("languages.lang, line 5 skipped: it has no text in the column"), std::string::npos) << log;
    EXPECT_EQ(log.find("line 2 "), std::string::npos) << log;
    EXPECT_EQ(log.find("line 6 "), std::string::npos) << log;
    // The key of line 3 runs to the quote before x; its texts then fall out of step.
    EXPECT_EQ(Get("BROKEN,"), "undefined");
    EXPECT_NE(log.find("line 3 skipped"), std::string::npos) << log;
}

TEST_F(LanguageTableTest, KeyWithoutClosingQuoteAndOverlongLines) {
    WriteFile("\"NOEND\n\"" + std::string(9000, 'K') + "\",\"a\"\n\"AFTER\",\"apres\"\n");
    tstest::ReportCapture capture;
    ASSERT_TRUE(KR_LanguageTable::getSingleton()->load(0));
    EXPECT_EQ(Get("AFTER"), "apres");
    const std::string& log = capture.Output();
    EXPECT_NE(log.find("line 1 skipped: the key has no closing quote"), std::string::npos) << log;
    EXPECT_NE(log.find("line 2 skipped: it is longer than 8191 characters"), std::string::npos) << log;
}

TEST_F(LanguageTableTest, ReloadReplacesTheTableAndAMissingFileKeepsIt) {
    EXPECT_FALSE(KR_LanguageTable::getSingleton()->load(1));
    EXPECT_EQ(Get("KEY"), "undefined");

    WriteFile("\"KEY\",\"zero\",\"one\"\n\"ONLY0\",\"seul\"\n");
    ASSERT_TRUE(KR_LanguageTable::getSingleton()->load(0));
    EXPECT_EQ(Get("ONLY0"), "seul");
    {
        tstest::ReportCapture capture;
        ASSERT_TRUE(KR_LanguageTable::getSingleton()->load(1));
    }
    EXPECT_EQ(Get("KEY"), "one");
    EXPECT_EQ(Get("ONLY0"), "undefined");

    std::filesystem::remove("languages.lang");
    EXPECT_FALSE(KR_LanguageTable::getSingleton()->load(0));
    EXPECT_EQ(Get("KEY"), "one");
}

TEST_F(LanguageTableTest, NegativeColumnThrows) {
    WriteFile("\"KEY\",\"zero\"\n");
    EXPECT_THROW(KR_LanguageTable::getSingleton()->load(-1), Korrin::Exception);
    EXPECT_EQ(Get("KEY"), "undefined");
}
