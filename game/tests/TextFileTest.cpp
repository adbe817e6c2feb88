/*
 * Checks that a text file is read line by line with the line ends removed, and that paths spelled
 * with backslashes find the right file. Both tests write exact bytes into a temporary folder and
 * read them back through one helper that collects the lines.
 */
#include "data/QD_TextFile.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> Lines(const char* const path) {
    QD_TextFile file(path);
    EXPECT_TRUE(file.is_open()) << path;
    std::vector<std::string> lines;
    std::string line;
    while (file.read_line(line)) {
        lines.push_back(line);
    }
    // The read that fails at the end must also empty the string, so that the last line is not left
    // in it.
    EXPECT_TRUE(line.empty());
    return lines;
}

} // namespace

TEST(TextFileTest, LinesComeWithoutTheirEnds) {
    // One carriage return before the line feed or the end of the file goes too: "x\ry\r\r\n" keeps
    // "x\ry\r".
    const struct {
        const char* bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r", {"a", "b"}},
        {"", {}},
        {"\n", {""}},
        {"a\n\r\n\nb\n", {"a", "", "", "b"}},
        {"x\ry\r\r\n", {"x\ry\r"}},
    };
    const tstest::TempFolder folder;
    for (const auto& each : cases) {
        Write(folder.Path("t.txt"), each.bytes);
        EXPECT_EQ(Lines(folder.Path("t.txt").c_str()), each.lines) << testing::PrintToString(std::string(each.bytes));
    }
}

TEST(TextFileTest, PathsAreSpelledWithBackslashes) {
    const tstest::TempFolder folder;
    std::filesystem::create_directories(folder.Path("Classes/Spells"));
    Write(folder.Path("Classes/Spells/one.txt"), "first\r\n");
    const std::filesystem::path previous = std::filesystem::current_path();
    // The paths under test are relative, so the working folder moves here and is put back at the
    // end.
    std::filesystem::current_path(folder.Path());

    EXPECT_EQ(Lines(".\\Classes\\Spells\\one.txt"), std::vector<std::string>{"first"});
    QD_TextFile missing(".\\Classes\\Spells\\ONE.txt");
    EXPECT_FALSE(missing.is_open()) << "names are case-sensitive";
    std::string line = "left over";
    EXPECT_FALSE(missing.read_line(line));
    EXPECT_EQ(line, "");

    std::filesystem::current_path(previous);
}
