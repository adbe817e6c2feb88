/*
 * Fits a TrueType face into cells of a fixed height and copies FreeType's grey coverage into them,
 * glyph by glyph. The size is fitted first, because FitPixelSize leaves the face set to the size
 * it found and yields the baseline row that the fallback box and all glyphs share. The cells
 * gather in a local font that is moved to the caller only when every code has been drawn, so a
 * failure leaves the caller's font as it was.
 */
#include "mkfont/FontRender.h"

#include "engine2d/PoliceBitmapData.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace mkfont {

namespace {

constexpr std::uint8_t kOpaque = 255;
// The Latin-1 ranges of printable characters; Latin-1 codes are their own Unicode values.
constexpr int kRanges[][2] = {{0x20, 0x7E}, {0xA0, 0xFF}};

struct FreeTypeDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using Library = std::unique_ptr<std::remove_pointer_t<FT_Library>, FreeTypeDeleter>;
using Face = std::unique_ptr<std::remove_pointer_t<FT_Face>, FreeTypeDeleter>;

// FreeType counts 64 units to a pixel; this rounds up to whole pixels, so 64 gives 1 and 65 gives
// 2.
int Ceil26_6(const FT_Pos value) {
    return static_cast<int>((value + 63) >> 6);
}

// The cell's row of the baseline; false when no pixel size fits.
bool FitPixelSize(FT_Face face, const int height, int* baseline) {
    // Tries sizes downwards, so the first fit is the largest. The face keeps that size, which the
    // later drawing relies on.
    for (int size = height; size > 0; --size) {
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) {
            return false;
        }
        const int ascent = Ceil26_6(face->size->metrics.ascender);
        // FreeType gives the descender as a negative number below the baseline, hence the sign.
        const int descent = Ceil26_6(-face->size->metrics.descender);
        // Spare rows are split above and below: height 32, ascent 24 and descent 6 leave 2, so the
        // baseline is 24 + 1 = 25.
        if (ascent + descent <= height) {
            *baseline = ascent + (height - ascent - descent) / 2;
            return true;
        }
    }
    return false;
}

bool RenderGlyph(FT_Face face, const int code, const int height, const int baseline, PoliceBitmapData* data) {
    // Index 0 means the font lacks the character. Without this test FreeType would load its
    // missing-glyph picture and report success.
    if (FT_Get_Char_Index(face, static_cast<FT_ULong>(code)) == 0 ||
        FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0) {
        return false;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int glyphWidth = static_cast<int>(bitmap.width);
    // Rounds the advance to the nearest pixel.
    const int advance = static_cast<int>((slot->advance.x + 32) >> 6);
    // An overhang to the left moves the drawing right in its cell.
    const int shift = std::max(0, -slot->bitmap_left);
    // With bitmap_left -2, a bitmap 10 wide and an advance of 7, the shift is 2 and the width
    // max(7, 8) + 2 = 10. The lower bound gives even an empty glyph one column.
    const int width =
        std::clamp(std::max(advance, slot->bitmap_left + glyphWidth) + shift, 1, PoliceBitmapData::kMaxSize);
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(width) * height, 0);
    // bitmap_top counts upwards from the baseline. Rows that reach past the cell at either end are
    // cut off by the loop bounds.
    const int top = baseline - slot->bitmap_top;
    for (int y = std::max(0, top); y < std::min(height, top + static_cast<int>(bitmap.rows)); ++y) {
        // Rows are pitch bytes apart, which can be more than the bitmap's width.
        const unsigned char* const row = bitmap.buffer + static_cast<std::ptrdiff_t>(y - top) * bitmap.pitch;
        for (int x = 0; x < glyphWidth; ++x) {
            const int cellX = x + slot->bitmap_left + shift;
            if (cellX < width) {
                coverage[static_cast<std::size_t>(y) * width + cellX] = row[x];
            }
        }
    }
    data->setCharInfo(static_cast<unsigned char>(code), width, std::move(coverage));
    return true;
}

// A hollow box from the height of a capital down to the baseline, half an em wide.
void DrawFallbackGlyph(FT_Face face, const int height, const int baseline, PoliceBitmapData* data) {
    const int em = static_cast<int>(face->size->metrics.x_ppem);
    // At least 4 columns: the box leaves the first and last one blank, so that neighbours do not
    // touch.
    const int width = std::max(4, em / 2);
    const int top = std::max(0, baseline - em * 7 / 10);
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(width) * height, 0);
    for (int y = top; y < baseline; ++y) {
        for (int x = 1; x < width - 1; ++x) {
            if (y == top || y == baseline - 1 || x == 1 || x == width - 2) {
                coverage[static_cast<std::size_t>(y) * width + x] = kOpaque;
            }
        }
    }
    data->setCharInfo(0, width, std::move(coverage));
}

} // namespace

bool RenderFont(const std::string& iFontPath, const int iHeight, PoliceBitmapData* const oData,
                std::string* const oError) {
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0) {
        *oError = "cannot start FreeType";
        return false;
    }
    const Library library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), iFontPath.c_str(), 0, &rawFace) != 0) {
        *oError = "cannot read the font " + iFontPath;
        return false;
    }
    // Declared after the library, so it is destroyed before it, as FreeType needs.
    const Face face(rawFace);
    int baseline = 0;
    // The range is tested first, so no size is tried for a height that the font data cannot hold.
    if (iHeight < 1 || iHeight > PoliceBitmapData::kMaxSize || !FitPixelSize(face.get(), iHeight, &baseline)) {
        *oError = "no pixel size of the font fits the height " + std::to_string(iHeight);
        return false;
    }
    PoliceBitmapData data(iHeight, 0, 0);
    DrawFallbackGlyph(face.get(), iHeight, baseline, &data);
    for (const auto& [first, last] : kRanges) {
        for (int code = first; code <= last; ++code) {
            if (!RenderGlyph(face.get(), code, iHeight, baseline, &data)) {
                *oError = "the font has no glyph for the code " + std::to_string(code);
                return false;
            }
        }
    }
    *oData = std::move(data);
    return true;
}

} // namespace mkfont
