#include "core/TsLibC_Wildcard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace ts::libc;

namespace {

// The name table's searches: no escapes, path names, no case.
constexpr int kNameSearch = WM_NOESCAPE | WM_PATHNAME | WM_CASEFOLD;

} // namespace

TEST(WildcardTest, PatternsAndFlags) {
    struct Case {
        const char* pattern;
        const char* text;
        int flags;
        bool expected;
    };
    const Case cases[] = {
        {"", "", 0, true},
        {"", "a", 0, false},
        {"abc", "abc", 0, true},
        {"abc", "abcd", 0, false},
        {"?", "", 0, false},
        {"a?c", "abc", 0, true},
        {"?", "/", 0, true},
        {"?", "/", WM_PATHNAME, false},
        {"*", "", 0, true},
        {"a**b", "aXYb", 0, true},
        {"*.txt", "a/b.txt", 0, true},
        {"*.txt", "a/b.txt", WM_PATHNAME, false},
        {"*/*.txt", "a/b.txt", WM_PATHNAME, true},
        {"a*/b", "axx/b", WM_PATHNAME, true},
        {"a*/b", "axx/yy/b", WM_PATHNAME, false},
        {"a*/b", "axx/yy/b", 0, true},
        {"a*", "ab/c", WM_PATHNAME, false},
        {"a*", "ab/c", WM_PATHNAME | WM_LEADING_DIR, true},
        {"a", "a/b", 0, false},
        {"a", "a/b", WM_LEADING_DIR, true},
        {"a", "ab", WM_LEADING_DIR, false},
        {"*", ".profile", 0, true},
        {"*", ".profile", WM_PERIOD, false},
        {"?profile", ".profile", WM_PERIOD, false},
        {"[.]profile", ".profile", WM_PERIOD, false},
        {".*", ".profile", WM_PERIOD, true},
        {"a*", "a.b", WM_PERIOD, true},
        {"a/*", "a/.hidden", WM_PATHNAME | WM_PERIOD, false},
        {"a/*", "a/.hidden", WM_PERIOD, true},
        {"a/.*", "a/.hidden", WM_PATHNAME | WM_PERIOD, true},
        {"[!a-c]x", "dx", 0, true},
        {"[!a-c]x", "bx", 0, false},
        {"[^a-c]x", "dx", 0, true},
        {"[a-c]", "b", 0, true},
        {"[a-c]", "B", 0, false},
        {"[a-c]", "B", WM_CASEFOLD, true},
        {"[A-C]x", "bX", WM_CASEFOLD, true},
        {"[a-]", "-", 0, true},
        {"[]]", "]", 0, true},
        {"[!]]", "a", 0, true},
        {"[!]]", "]", 0, false},
        {"[\\]]", "]", 0, true},
        {"[ab", "[ab", 0, true},
        {"[ab", "a", 0, false},
        {"[a/b]", "a", 0, true},
        {"[a/b]", "a", WM_PATHNAME, false},
        {"[a/b]", "[a/b]", WM_PATHNAME, true},
        {"\\*", "*", 0, true},
        {"\\*", "x", 0, false},
        {"\\*", "\\x", WM_NOESCAPE, true},
        {"a\\", "a\\", 0, true},
        {"A*", "abc", 0, false},
        {"A*", "abc", WM_CASEFOLD, true},
        {"*.TGA", "dir/x.tga", kNameSearch, false},
        {"*/*.TGA", "dir/x.tga", kNameSearch, true},
        {"TEXTURES\\*.tga", "textures\\Wall.TGA", kNameSearch, true},
        {"TEXTURES\\W?LL.*", "textures\\wall.tga", kNameSearch, true},
        {"\\*", "x", kNameSearch, false},
        {"*Personnages\\Druidesse\\Bone_root.RhBodyMdl", "data\\personnages\\druidesse\\BONE_ROOT.rhbodymdl",
         kNameSearch, true},
        {"*Druidesse\\Bone_root.RhBodyMdl", "data\\Druidesse\\Bone_root.RhBodyMd", kNameSearch, false},
        {"*[ab]]cd", "x]]cd", 0, false},
        {"*[ab]]cd", "xb]cd", 0, true},
        {"*x", "x", 0, true},
        {"a*bc", "abc", 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WildcardMatch(c.pattern, c.text, c.flags), c.expected)
            << '"' << c.pattern << "\" / \"" << c.text << "\" flags " << c.flags;
        EXPECT_EQ(WildcardPattern(c.pattern, c.flags).Matches(c.text), c.expected)
            << "as a pattern: \"" << c.pattern << "\" / \"" << c.text << "\" flags " << c.flags;
    }
}

TEST(WildcardTest, StarRecursionStopsAtTwentyLevels) {
    std::string pattern;
    std::string text;
    for (char letter = 'a'; letter < 'a' + 20; ++letter) {
        pattern += '*';
        pattern += letter;
        text += letter;
    }
    EXPECT_TRUE(WildcardMatch(pattern.c_str(), text.c_str(), 0));
    pattern += "*u";
    text += 'u';
    EXPECT_FALSE(WildcardMatch(pattern.c_str(), text.c_str(), 0)) << "a twenty-first level fails";
}

TEST(WildcardTest, NullPatternOrTextNeverMatches) {
    EXPECT_FALSE(WildcardMatch(nullptr, "a", 0));
    EXPECT_FALSE(WildcardMatch("*", nullptr, 0));
    EXPECT_FALSE(WildcardPattern(nullptr, 0).Matches("a"));
    EXPECT_FALSE(WildcardPattern("*", 0).Matches(nullptr));
}

namespace {

// '?', '*' and letters by exhaustive search, the reference for the matcher's results.
bool Reference(const char* pattern, const char* text, const int flags) {
    const bool pathName = (flags & WM_PATHNAME) != 0;
    for (;; ++pattern, ++text) {
        if (*pattern == '\0') {
            return *text == '\0' || ((flags & WM_LEADING_DIR) != 0 && *text == '/');
        }
        if (*pattern == '*') {
            for (;; ++text) {
                if (Reference(pattern + 1, text, flags)) {
                    return true;
                }
                if (*text == '\0' || (pathName && *text == '/')) {
                    return false;
                }
            }
        }
        if (*text == '\0' || (*pattern == '?' && pathName && *text == '/') || (*pattern != '?' && *pattern != *text)) {
            return false;
        }
    }
}

// Every string of up to maxLength characters of the alphabet.
std::vector<std::string> AllStrings(const std::string& alphabet, const std::size_t maxLength) {
    std::vector<std::string> strings = {""};
    for (std::size_t i = 0; strings[i].size() < maxLength; ++i) {
        for (const char c : alphabet) {
            strings.push_back(strings[i] + c);
        }
    }
    return strings;
}

} // namespace

TEST(WildcardTest, StarsAgreeWithAnExhaustiveSearch) {
    const std::vector<std::string> patterns = AllStrings("ab?*/", 4);
    const std::vector<std::string> texts = AllStrings("ab/", 5);
    for (const int flags : {0, int{WM_PATHNAME}, WM_PATHNAME | WM_LEADING_DIR, int{WM_LEADING_DIR}}) {
        int disagreements = 0;
        for (const std::string& pattern : patterns) {
            for (const std::string& text : texts) {
                const bool expected = Reference(pattern.c_str(), text.c_str(), flags);
                if ((WildcardMatch(pattern.c_str(), text.c_str(), flags) != expected ||
                     WildcardPattern(pattern.c_str(), flags).Matches(text.c_str()) != expected) &&
                    ++disagreements <= 5) {
                    ADD_FAILURE() << '"' << pattern << "\" / \"" << text << "\" flags " << flags;
                }
            }
        }
        EXPECT_EQ(disagreements, 0) << "flags " << flags;
    }
}

// A pattern of n stars each followed by a letter against a run of that letter with one other
// at the end: a search that tries every star at every place takes about C(40, n) steps.
TEST(WildcardTest, HostilePatternsTakeAtMostPatternTimesTextSteps) {
    struct Case {
        int stars;
        const char* end;
        bool expected;
    };
    const Case cases[] = {{9, "b", false}, {11, "b", false}, {19, "b", false}, {11, "*", true}, {11, "*c", false}};
    const std::string text = std::string(40, 'a').append("x");
    for (const Case& c : cases) {
        std::string pattern;
        for (int i = 0; i < c.stars; ++i) {
            pattern += "*a";
        }
        pattern += c.end;
        for (const int flags : {0, int{WM_PATHNAME}, kNameSearch}) {
            std::uint64_t steps = 0;
            const bool matched = WildcardMatchCounted(pattern.c_str(), text.c_str(), flags, &steps);
            EXPECT_EQ(matched, c.expected) << pattern << " flags " << flags;
            EXPECT_LE(steps, (pattern.size() + 1) * (text.size() + 1)) << pattern << " flags " << flags;
        }
    }
}
