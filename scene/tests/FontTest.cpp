/*
 * Checks the built-in font at three levels: the glyph table, the pixel sheet its cells point into,
 * and the texture made from them. The table is read through look-ups that leave the output alone
 * when refused, and every cell is laid over the sheet to find overlaps and stray pixels. A further
 * test runs the generator again and compares its record with the compiled table, so the two cannot
 * drift apart unnoticed. Only the texture test needs the engine, the resource manager and the
 * display manager, started in that order and shut down in reverse.
 */
#include "core/TsCore.h"
#include "core/TsCore_TestHooks.h"
#include "font/RhBuiltinFont.h"
#include "managers/TsDpyManager.h"
#include "managers/TsRscManager.h"
#include "resources/TsBitmap.h"
#include "rscpack/GlyphSheet.h"
#include "rscpack/ModelWriters.h"

#include <gtest/gtest.h>

#include <cstring>

namespace rh::font {

// Declared in Glyph's own namespace so that the test macros find it by argument-dependent lookup.
// Comparing bytes is right only while the struct has no padding.
bool operator==(const Glyph& a, const Glyph& b) {
    return std::memcmp(&a, &b, sizeof(Glyph)) == 0;
}

} // namespace rh::font

using rh::font::Glyph;

TEST(BuiltinFontTest, GlyphLookUpRefusesCodesOutsideTheTableOrWithoutGlyph) {
    Glyph glyph = {1, 1, 1, 1, 1, 1, 1};
    const Glyph untouched = glyph;
    // 256 is just past the table, 127 and 0x81 are inside it but have no glyph, and 0xC9 pushed
    // through a signed char arrives as -55. The same code as a positive number does have a glyph,
    // as checked further down.
    for (const int code : {256, 127, -1, static_cast<int>(static_cast<char>(0xC9)), 0x81}) {
        EXPECT_FALSE(rh::font::GetBuiltinGlyph(&glyph, code)) << code;
        EXPECT_EQ(glyph, untouched) << code;
    }
    EXPECT_FALSE(rh::font::GetGlyph(&glyph, 65, nullptr));
    ASSERT_TRUE(rh::font::GetBuiltinGlyph(&glyph, 65));
    // The first four values are the cell in the sheet: x 109, y 42, 7 wide and 8 high.
    EXPECT_EQ(glyph, (Glyph{109, 42, 7, 8, 0, 4, 7}));
    ASSERT_TRUE(rh::font::GetBuiltinGlyph(&glyph, 32));
    EXPECT_EQ(glyph, (Glyph{0, 0, 1, 0, 0, 16, 3}));
    EXPECT_TRUE(rh::font::GetBuiltinGlyph(&glyph, 0xC9)) << "E acute";
    EXPECT_EQ(rh::font::GetBuiltinLineHeight(), 16);
    EXPECT_EQ(rh::font::GetBuiltinBaseline(), 12);
}

TEST(BuiltinFontTest, TheSheetHoldsTwoHundredEighteenGlyphsInsideTheirCells) {
    const std::uint32_t* pixels = nullptr;
    std::int32_t width = 0, height = 0, format = -1;
    rh::font::GetBuiltinPixels(&pixels, &width, &height, &format);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 128);
    EXPECT_EQ(height, 128);
    EXPECT_EQ(format, 1);
    // Each output is optional, so a call with four nulls must simply return.
    rh::font::GetBuiltinPixels(nullptr, nullptr, nullptr, nullptr);

    int glyphs = 0;
    // One flag for each pixel of the sheet, set by the glyph that owns it; meeting a set flag
    // means two cells overlap.
    std::vector<bool> covered(128 * 128, false);
    for (int code = 0; code < 256; ++code) {
        Glyph g;
        if (!rh::font::GetBuiltinGlyph(&g, code)) {
            continue;
        }
        ++glyphs;
        // Fatal, because the loops below use the cell to index the flags.
        ASSERT_TRUE(g.x >= 0 && g.y >= 0 && g.x + g.width <= 128 && g.y + g.height <= 128) << code;
        EXPECT_TRUE(g.yOffset >= 0 && g.yOffset + g.height <= 16) << code << " stays within its line";
        for (int y = g.y; y < g.y + g.height; ++y) {
            for (int x = g.x; x < g.x + g.width; ++x) {
                EXPECT_FALSE(covered[y * 128 + x]) << code << " overlaps another glyph";
                covered[y * 128 + x] = true;
            }
        }
    }
    EXPECT_EQ(glyphs, 218);
    int lit = 0, litInA = 0;
    for (int i = 0; i < 128 * 128; ++i) {
        ASSERT_TRUE(pixels[i] == 0 || pixels[i] == 0xFFFFFFFF) << i;
        lit += pixels[i] != 0;
        EXPECT_TRUE(pixels[i] == 0 || covered[i]) << "a lit pixel outside every cell at " << i;
        // The rectangle is the cell of code 65, columns 109 to 115 and rows 42 to 49.
        litInA += pixels[i] != 0 && i / 128 >= 42 && i / 128 < 50 && i % 128 >= 109 && i % 128 < 116;
    }
    EXPECT_GT(litInA, 12) << "the A is drawn";
    EXPECT_GT(lit, 218 * 8);
}

TEST(BuiltinFontTest, AFontModelOfTheSameRecordComesFromTheGeneratorsSource) {
    rscpack::GlyphSheet sheet;
    std::string error;
    ASSERT_TRUE(rscpack::RenderGlyphSheet("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", &sheet, &error)) << error;
    rscpack::Resource model;
    ASSERT_TRUE(rscpack::MakeFontMdl(rscpack::SplitSourceText(rscpack::FontMdlSource(sheet.record)), &model, &error))
        << error;
    // Checked first, since the comparison after it reads a whole record from the image.
    ASSERT_EQ(model.image.size(), sizeof(rh::font::FontRecord));
    EXPECT_EQ(std::memcmp(model.image.data(), &sheet.record, sizeof(sheet.record)), 0);
    for (const int code : {32, 65, 66, 0xE9}) {
        Glyph built;
        ASSERT_TRUE(rh::font::GetBuiltinGlyph(&built, code));
        EXPECT_EQ(built, sheet.record.glyphs[code]) << code << ": the compiled table matches the generator";
    }
}

namespace {

// The engine with its main window and the display manager, for the built-in image.
class BuiltinTextureTest : public testing::Test {
protected:
    void SetUp() override {
        ts::core::PreInit(reinterpret_cast<HINSTANCE>(&mInstance), "", __builtin_frame_address(0));
        ASSERT_TRUE(ts::core::Init());
        ASSERT_TRUE(RscManager::Init());
        ASSERT_TRUE(DpyManager::Init(0));
    }
    void TearDown() override {
        // The texture goes while the display manager is still running.
        rh::font::ReleaseBuiltin();
        DpyManager::Shut();
        RscManager::Shut();
        ts::core::ResetRun();
    }

    char mInstance = 0;
};

} // namespace

TEST_F(BuiltinTextureTest, TwoRequestsCreateTheImageOnce) {
    TsBitmap* const first = rh::font::GetBuiltinTexture();
    ASSERT_NE(first, nullptr);
    const std::uint32_t references = first->GetRefCount();
    EXPECT_EQ(rh::font::GetBuiltinTexture(), first);
    EXPECT_EQ(first->GetRefCount(), references) << "no second image, no new reference";
    rh::font::ReleaseBuiltin();
    // A second release with nothing left to free must do no harm.
    rh::font::ReleaseBuiltin();
    EXPECT_NE(rh::font::GetBuiltinTexture(), nullptr) << "made again after a release";
}
