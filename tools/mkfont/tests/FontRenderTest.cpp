// The fonts rendered from Liberation Sans Narrow: the glyph set, cells and coverage.

#include "mkfont/FontRender.h"

#include "engine2d/PoliceBitmapData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kHeight = 32;

// A view into the coverage held by the fixture's font, with rows of width bytes; it owns nothing
// and is valid only while that font is unchanged.
struct Glyph {
    int width = 0;
    const std::uint8_t* coverage = nullptr;

    // Does no checking: the glyph must exist and the position lie in its cell.
    std::uint8_t at(const int x, const int y) const { return coverage[y * width + x]; }
    // The first row holding coverage, or the height.
    int topRow() const {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < width; ++x) {
                if (at(x, y) != 0) {
                    return y;
                }
            }
        }
        return kHeight;
    }
};

class FontRenderTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mkfont::RenderFont(TS_FONT_NARROW, kHeight, &mData, &error)) << error;
    }
    Glyph glyph(const unsigned char iCode) const {
        Glyph g;
        // The call returns the width and sets the coverage pointer, which stays null for a code
        // the font does not hold.
        g.width = mData.getCharInfo(iCode, g.coverage);
        return g;
    }

    PoliceBitmapData mData;
};

} // namespace

TEST_F(FontRenderTest, HoldsThePrintableLatin1CodesAndTheFallbackEachAtLeastOnePixelWide) {
    EXPECT_EQ(mData.getHeight(), kHeight);
    EXPECT_EQ(mData.getCharSpacing(), 0);
    // The fallback, then 0x7E - 0x20 + 1 = 95 codes and 0xFF - 0xA0 + 1 = 96 codes.
    EXPECT_EQ(mData.getChars().size(), 1u + 95u + 96u);
    // Runs over all 256 codes, so a glyph too many is caught as well as a missing one.
    for (int code = 0; code < 256; ++code) {
        const bool wanted = code == 0 || (code >= 0x20 && code <= 0x7E) || code >= 0xA0;
        const Glyph g = glyph(static_cast<unsigned char>(code));
        EXPECT_EQ(g.coverage != nullptr, wanted) << code;
        if (wanted) {
            EXPECT_GE(g.width, 1) << code;
            EXPECT_LE(g.width, kHeight) << code;
        }
    }
}

TEST_F(FontRenderTest, GlyphsShareTheBaselineAndAccentsRiseAboveTheirLetter) {
    // A space has a cell but no coverage, so its top row is the height.
    EXPECT_EQ(glyph(' ').topRow(), kHeight);
    const Glyph a = glyph('A');
    // Full coverage somewhere in the letter shows that the grey values span the whole range.
    EXPECT_EQ(*std::max_element(a.coverage, a.coverage + a.width * kHeight), 255);
    EXPECT_EQ(a.topRow(), glyph('E').topRow());
    EXPECT_LT(glyph(0xC9).topRow(), glyph('E').topRow()); // É
    EXPECT_GT(glyph('W').width, glyph('i').width);
    // The descender of 'p' reaches below the bottom of 'o'.
    const auto bottomOf = [](const Glyph& g) {
        // Later rows overwrite earlier ones, which leaves the last row with coverage, or 0 for a
        // blank glyph.
        int bottom = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < g.width; ++x) {
                bottom = g.at(x, y) != 0 ? y : bottom;
            }
        }
        return bottom;
    };
    EXPECT_GT(bottomOf(glyph('p')), bottomOf(glyph('o')) + 3);
    // The descender must end inside the cell.
    EXPECT_LT(bottomOf(glyph('p')), kHeight);
    // The fallback box is drawn.
    EXPECT_EQ(glyph(0).at(1, glyph(0).topRow()), 255);
}

TEST(FontRenderFaultTest, AMissingFontOrAnImpossibleHeightIsRefused) {
    PoliceBitmapData data;
    std::string error;
    EXPECT_FALSE(mkfont::RenderFont("/nonexistent/font.ttf", kHeight, &data, &error));
    EXPECT_EQ(error, "cannot read the font /nonexistent/font.ttf");
    // The font is readable here, so the height alone is the reason for the refusal.
    EXPECT_FALSE(mkfont::RenderFont(TS_FONT_NARROW, 0, &data, &error));
    EXPECT_FALSE(mkfont::RenderFont(TS_FONT_NARROW, 300, &data, &error));
}
