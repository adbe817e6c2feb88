// Text layout over a font whose glyphs are all 10 pixels wide and 20 high, with 2 pixels between
// lines; the code 1 has no glyph.

#include "engine2d/Text.h"

#include "AssertCatcher.h"
#include "TestApplication.h"
#include "utils/ErrorCode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Round metrics let positions be worked out by hand: a character starts at a multiple of 10, and a
// line takes 20 + 2 = 22 pixels.
constexpr int kGlyph = 10;
constexpr int kHeight = 20;
constexpr int kLineSpacing = 2;
constexpr char kNoGlyph = '\x01';

// A text that measures with constants instead of a loaded font, so the base class's layout can be
// tested alone. It also reads the layout back through the caret coordinates.
class FixedText : public Text {
public:
    FixedText(const char* const iText, const int iWidth, const int iFlags, const int iX = 0, const int iY = 0)
        : Text(iX, iY, iWidth, iText, nullptr, gColorWhite, iFlags) {
        // Virtual calls made while the base class is constructed do not reach the overrides below,
        // so the layout is built again here with the fixed metrics.
        rebuild();
    }
    int getSize() const override { return kHeight; }
    void setSize(int) override {}
    // A width of 0 is how a character without a glyph shows itself to the layout.
    int getCharWidth(const char iChar) const override { return iChar == kNoGlyph ? 0 : kGlyph; }
    int getCharHeight() const override { return kHeight; }
    int getLineSpacing() const override { return kLineSpacing; }
    int getCharSpacing(int) const override { return 0; }

    // The characters of each line, lines joined by '|'.
    std::string lines() const {
        // A line is recognised by a change of the caret's y from one character to the next. A line
        // feed belongs to the line it ends, and an empty last line has no character to show:
        // "\n\n" reads as "\n|\n" although it has 3 lines.
        std::string out;
        int lineY = getY();
        for (int i = 0; i < static_cast<int>(getText().size()); ++i) {
            int x = 0;
            int y = 0;
            getCursorCoordinates(i, x, y);
            if (y != lineY) {
                out += '|';
                lineY = y;
            }
            out += getText()[static_cast<std::size_t>(i)];
        }
        return out;
    }
    int xOf(const int iIndex) const {
        int x = 0;
        int y = 0;
        getCursorCoordinates(iIndex, x, y);
        return x;
    }
};

// Texts make their caret's image through the application's 2D engine.
class TextLayoutTest : public testing::Test {
protected:
    // The engine must be installed before the first text is made.
    void SetUp() override { mApplication.setManager(new Engine2DRecording); }

    TestApplication mApplication;
};

} // namespace

TEST_F(TextLayoutTest, WrapsAtSpacesCutsLongWordsAndBreaksAtLineFeeds) {
    struct Case {
        const char* text;
        int width;
        int flags;
        const char* lines;
        // The width of the widest line: "aaaa |bbbbbbb" gives 70 from its second line.
        int textWidth;
        int lineCount;
    };
    // In multiline mode a break comes after a space where there is one, and inside a word only
    // when the word is wider than a line. Without the flag nothing breaks, and a line feed takes
    // the room of an ordinary glyph, so "a\nb" is 30 wide.
    const Case cases[] = {
        {"aaaa bbbbbbb", 100, TEXT_FLAG_MULTILINE, "aaaa |bbbbbbb", 70, 2},
        // The overflowing space ends its line and is not counted.
        {"aaaaaaaaaa bb", 100, TEXT_FLAG_MULTILINE, "aaaaaaaaaa |bb", 100, 2},
        {"aaaaaaaaaaaaa", 100, TEXT_FLAG_MULTILINE, "aaaaaaaaaa|aaa", 100, 2},
        {"a bbbbbbbbbbbb", 100, TEXT_FLAG_MULTILINE, "a |bbbbbbbbbb|bb", 100, 3},
        {"aaaa bbbbbbb", 100, 0, "aaaa bbbbbbb", 120, 1},
        {"a\nb", 100, TEXT_FLAG_MULTILINE, "a\n|b", 10, 2},
        {"a\nb", 100, 0, "a\nb", 30, 1},
        {"\n\n", 100, TEXT_FLAG_MULTILINE, "\n|\n", 0, 3},
        // Narrower than one glyph: one character a line, never an empty line.
        {"ab", 5, TEXT_FLAG_MULTILINE, "a|b", 10, 2},
        {"", 100, TEXT_FLAG_MULTILINE, "", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const FixedText text(c.text, c.width, c.flags);
        EXPECT_EQ(text.lines(), c.lines);
        EXPECT_EQ(text.getTextWidth(), c.textWidth);
        // The spacing is counted below each line, the last one included: 2 lines give 44, and an
        // empty text still has the height of one line.
        EXPECT_EQ(text.getHeight(), c.lineCount * (kHeight + kLineSpacing));
    }
}

// Such characters keep their index but not a position of their own: in a, 1, 1, b the last is
// index 3 and starts at 10, directly behind the a.
TEST_F(TextLayoutTest, CharactersWithoutAGlyphTakeNoRoom) {
    const std::string source = std::string("a") + kNoGlyph + kNoGlyph + "b";
    const FixedText text(source.c_str(), 100, 0);
    EXPECT_EQ(text.getTextWidth(), 2 * kGlyph);
    EXPECT_EQ(text.xOf(3), kGlyph);
    // Starts at -1 so that the expected 0 must have been written by the call.
    int width = -1;
    int height = 0;
    text.getCharSize(1, width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, kHeight);
}

// The text is 30 wide in a width of 100 from x 10. Right gives 10 + 100 - 30 = 80, and centred
// gives 10 + 70 / 2 = 45. A change of alignment takes effect at once.
TEST_F(TextLayoutTest, LinesAlignInsideTheWidth) {
    FixedText text("abc", 100, TEXT_FLAG_ALIGN_H_RIGHT, 10);
    EXPECT_EQ(text.xOf(0), 80);
    text.setAlignH(TEXT_FLAG_ALIGN_H_CENTERED);
    EXPECT_EQ(text.xOf(0), 45);
    text.setAlignH(TEXT_FLAG_ALIGN_H_LEFT);
    EXPECT_EQ(text.xOf(0), 10);
    // A line feed adds nothing to the width its line is aligned by.
    const FixedText lines("abc\nde", 100, TEXT_FLAG_ALIGN_H_RIGHT | TEXT_FLAG_MULTILINE, 10);
    EXPECT_EQ(lines.xOf(0), 80);
    // The line feed at index 3 sits at the right end, 10 + 100; the second line is 20 wide and so
    // starts at 90.
    EXPECT_EQ(lines.xOf(3), 110);
    EXPECT_EQ(lines.xOf(4), 90);
    EXPECT_EQ(AssertionOf([&] { text.setAlignH(3); }), "iAlignH == TEXT_FLAG_ALIGN_H_LEFT || iAlignH == "
                                                       "TEXT_FLAG_ALIGN_H_CENTERED || iAlignH == "
                                                       "TEXT_FLAG_ALIGN_H_RIGHT");
}

// An empty text still places its caret by alignment: centred at 10 + 50, and on the right one
// pixel inside the edge, 10 + 100 - 1 = 109, not 110.
TEST_F(TextLayoutTest, CursorCoordinatesOfEmptyInnerAndEndPositions) {
    struct Case {
        int align;
        int expectedX;
    };
    for (const Case c :
         {Case{TEXT_FLAG_ALIGN_H_LEFT, 10}, Case{TEXT_FLAG_ALIGN_H_CENTERED, 60}, Case{TEXT_FLAG_ALIGN_H_RIGHT, 109}}) {
        const FixedText empty("", 100, c.align, 10, 5);
        int x = 0;
        int y = 0;
        empty.getCursorCoordinates(0, x, y);
        EXPECT_EQ(x, c.expectedX);
        EXPECT_EQ(y, 5);
    }
    const FixedText text("aaaa bb", 60, TEXT_FLAG_MULTILINE, 10, 5);
    int x = 0;
    int y = 0;
    // Index 5 follows the space that ends the first line, and it counts as the start of the second
    // line, not as the end of the first.
    text.getCursorCoordinates(5, x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 5 + kHeight + kLineSpacing);
    // The index equal to the length is valid and lies behind the last glyph; 8 is the first that
    // is refused.
    text.getCursorCoordinates(7, x, y);
    EXPECT_EQ(x, 10 + 2 * kGlyph);
    EXPECT_EQ(AssertionOf([&] { text.getCursorCoordinates(8, x, y); }),
              "iIndex >= 0 && iIndex <= static_cast<int>(getText().size())");
}

// A point goes to the nearer edge of the glyph under it, and the exact middle to the left one: x 5
// gives 0, x 6 gives 1. Past the end of the first line the answer is 4, because index 5 is already
// on the next line.
TEST_F(TextLayoutTest, IndexAtAPointPicksTheNearerSideOfACharacter) {
    // Lines "aaaa " (y 0..19) and "bb" (y 22..41).
    const FixedText text("aaaa bb", 60, TEXT_FLAG_MULTILINE);
    struct Case {
        int x;
        int y;
        int index;
    };
    const Case cases[] = {
        {0, 0, 0},  {5, 10, 0},  {6, 10, 1},  {26, 10, 3},  {300, 10, 4}, // past a line's end: its last character
        {0, 30, 5}, {14, 30, 6}, {16, 30, 7}, {300, 30, 7},               // past the text's end: its length
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text.getIndexAt(c.x, c.y), c.index) << c.x << ", " << c.y;
    }
    EXPECT_EQ(FixedText("", 100, 0).getIndexAt(50, 50), 0);
}

// The flag tells whether the selection is extended. The anchor stays at 2 while the caret goes to
// 5 and then 1, so the range turns from 2-5 into 1-2 with its start below its end.
TEST_F(TextLayoutTest, CaretAndSelectionFollowTheText) {
    FixedText text("abcdefgh", 100, 0);
    text.setCursorPos(2, false);
    text.setCursorPos(5, true);
    EXPECT_EQ(text.getSelectionStart(), 2);
    EXPECT_EQ(text.getSelectionEnd(), 5);
    text.setCursorPos(1, true);
    EXPECT_EQ(text.getSelectionStart(), 1);
    EXPECT_EQ(text.getSelectionEnd(), 2);
    EXPECT_EQ(text.getCursorPos(), 1);

    text.setCursorPos(7, false);
    // A new text limits the caret to its length, 7 becoming 3, and drops the selection, whose
    // indices may no longer exist.
    text.setText("abc");
    EXPECT_EQ(text.getCursorPos(), 3);
    EXPECT_EQ(text.getSelectionStart(), 0);
    EXPECT_EQ(text.getSelectionEnd(), 0);
    text.setCursorPos(0, false);
    text.setCursorPos(3, true);
    text.setText("");
    EXPECT_EQ(text.getSelectionStart(), 0);
    EXPECT_EQ(text.getSelectionEnd(), 0);
    // The text is empty here, so 0 is the one valid position.
    EXPECT_EQ(AssertionOf([&] { text.setCursorPos(1, false); }), "iCursorPos >= 0 && iCursorPos <= (int)mText.size()");
}

// An escape is the byte A4 followed by eight hexadecimal digits in the order alpha, red, green,
// blue. 8000FF00 is therefore green with alpha 128. It colours the characters up to the next
// escape, and those before the first one keep the text's own colour.
TEST_F(TextLayoutTest, ColourEscapesColourTheCharactersAfterThem) {
    const Color red(255, 0, 0, 255);
    const Color green(0, 255, 0, 128);
    struct Case {
        const char* coloured;
        const char* plain;
        std::vector<Color> colors;
    };
    // The literals break after \xA4 because the digits behind it would otherwise be read as part
    // of the same escape.
    const Case cases[] = {
        {"\xA4"
         "FFFF0000Ab",
         "Ab",
         {red, red}},
        {"x\xA4"
         "FFFF0000y\xA4"
         "8000FF00z",
         "xyz",
         {gColorWhite, red, green}},
        // Too short to hold a colour: the escape goes, the characters stay.
        {"a\xA4"
         "1234567",
         "a1234567", std::vector<Color>(8, gColorWhite)},
        {"Ab\xA4", "Ab", {gColorWhite, gColorWhite}},
        {"\xA4"
         "FFFF0000",
         "",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        FixedText text("", 100, 0);
        text.setColoredText(c.coloured);
        EXPECT_EQ(text.getText(), c.plain);
        // One colour is kept per remaining character, none for the escape itself, so text and
        // colours stay aligned by index.
        ASSERT_EQ(text.getColorCount(), static_cast<int>(c.colors.size()));
        for (int i = 0; i < text.getColorCount(); ++i) {
            EXPECT_EQ(text.getColor(i), c.colors[static_cast<std::size_t>(i)]) << i;
        }
    }
    FixedText text("", 100, 0);
    text.setColoredText("\xA4"
                        "FFFF0000Ab");
    text.setAlpha(0x40);
    EXPECT_EQ(text.getColor(1), Color(255, 0, 0, 0x40));
    // The third character is new and has no colour from the escape. It comes out in the text's
    // opaque white, not with the alpha of 0x40 set before.
    text.setText("Abc", false);
    EXPECT_EQ(text.getColor(2), gColorWhite);
    // One colour for the whole text discards the list: the count falls to 0 and an index then
    // answers with that colour.
    text.setColor(green);
    EXPECT_EQ(text.getColorCount(), 0);
    EXPECT_EQ(text.getColor(0), green);
}
