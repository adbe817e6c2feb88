/*
 * Rasterises a font file with FreeType into a one-bit sheet and the glyph record that describes
 * it. Each code is mapped to Unicode, rendered and checked against the line height; the capital A
 * goes into a fixed cell, and Pack then places the other glyphs around that cell. The space and
 * capital A records are constants, written in last. FontMdlSource prints a record in the text form
 * that MakeFontMdl parses.
 */
#include "rscpack/GlyphSheet.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>
#include <sstream>

namespace rscpack {

namespace {

constexpr int kPixelSize = 11;
constexpr std::uint32_t kHeader = 21;
constexpr std::int16_t kLineHeight = 16;
constexpr std::int16_t kBaseline = 12;
constexpr int kSpace = 32;
constexpr int kCapitalA = 65;
// Values in order: x, y, width, height, x offset, y offset, advance. Pack does not set these two
// glyphs.
constexpr rh::font::Glyph kSpaceGlyph = {0, 0, 1, 0, 0, 16, 3};
constexpr rh::font::Glyph kCapitalAGlyph = {109, 42, 7, 8, 0, 4, 7};

// Unicode of the Windows-1252 codes 128 to 159; 0 where the code page has no character.
constexpr std::uint32_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                           0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Returns 0 for a code without a character, which the render loop skips. Codes from 160 up equal
// their Unicode values; only 128 to 159 need the table, so 128 becomes 0x20AC.
std::uint32_t UnicodeOf(const int code) {
    if (code < 32 || code == 127) {
        return 0;
    }
    return code >= 128 && code < 160 ? kCp1252High[code - 128] : static_cast<std::uint32_t>(code);
}

struct Rendered {
    int code;
    int width;
    int height;
    int left;
    int top; // above the baseline
    int advance;
    std::vector<bool> bits;
};

struct Rect {
    int x, y, w, h;
    // Right and bottom edges are exclusive, so cells that merely touch do not overlap and glyphs
    // can be packed without a gap.
    bool Overlaps(const Rect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

bool Render(FT_Face face, const int code, Rendered* out) {
    if (FT_Load_Char(face, UnicodeOf(code), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) {
        return false;
    }
    // The slot belongs to the face and is overwritten by the next load, so the pixels are copied
    // out below. The advance is in 64ths of a pixel, and adding 32 before the shift rounds it to
    // the nearest: 440 (6.875 pixels) becomes 7.
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    *out = {code,
            static_cast<int>(bitmap.width),
            static_cast<int>(bitmap.rows),
            slot->bitmap_left,
            slot->bitmap_top,
            static_cast<int>((slot->advance.x + 32) >> 6),
            {}};
    out->bits.resize(static_cast<std::size_t>(out->width) * out->height);
    for (int y = 0; y < out->height; ++y) {
        const unsigned char* const row = bitmap.buffer + y * bitmap.pitch;
        for (int x = 0; x < out->width; ++x) {
            // A monochrome bitmap holds eight pixels per byte, the leftmost in the highest bit: x
            // = 10 is bit 5 of byte 1. Rows lie pitch bytes apart, which can be more than the
            // width needs.
            out->bits[y * out->width + x] = (row[x / 8] >> (7 - x % 8)) & 1;
        }
    }
    return out->advance > 0;
}

void Blit(const Rendered& glyph, const Rect& cell, std::vector<bool>* pixels) {
    // Cropped to the smaller of cell and glyph. Packed cells have the size of their glyph, but the
    // fixed cell of the capital A does not depend on what the font renders.
    for (int y = 0; y < std::min(cell.h, glyph.height); ++y) {
        for (int x = 0; x < std::min(cell.w, glyph.width); ++x) {
            (*pixels)[(cell.y + y) * kGlyphSheetSize + cell.x + x] = glyph.bits[y * glyph.width + x];
        }
    }
}

// Shelves from the top, tallest glyphs first, around the fixed cells.
bool Pack(std::vector<Rendered>& glyphs, const std::vector<Rect>& fixed, GlyphSheet* sheet) {
    // The stable sort keeps glyphs of equal height in code order, so the layout does not depend on
    // the sort implementation.
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [](const Rendered& a, const Rendered& b) { return a.height > b.height; });
    int x = 0;
    int y = 0;
    int shelf = 0;
    for (const Rendered& glyph : glyphs) {
        Rect cell = {x, y, glyph.width, glyph.height};
        for (;;) {
            // Past the right edge, a new shelf starts below the tallest glyph placed on the
            // current one.
            if (cell.x + cell.w > kGlyphSheetSize) {
                y += shelf;
                shelf = 0;
                cell = {0, y, glyph.width, glyph.height};
            }
            if (cell.y + cell.h > kGlyphSheetSize) {
                return false;
            }
            const auto blocker =
                std::find_if(fixed.begin(), fixed.end(), [&](const Rect& r) { return r.Overlaps(cell); });
            if (blocker == fixed.end()) {
                break;
            }
            // Skips to the right edge of the fixed cell and tests again, since the move can push
            // the glyph over the sheet's edge. The capital A at x = 109 with width 7 sends the
            // glyph to x = 116.
            cell.x = blocker->x + blocker->w;
        }
        shelf = std::max(shelf, cell.h);
        x = cell.x + cell.w;
        Blit(glyph, cell, &sheet->pixels);
        // FreeType measures top upwards from the baseline, while the record counts down from the
        // top of the line: a top of 8 becomes 12 - 8 = 4.
        sheet->record.glyphs[glyph.code] = {
            static_cast<std::int16_t>(cell.x),       static_cast<std::int16_t>(cell.y),
            static_cast<std::int16_t>(cell.w),       static_cast<std::int16_t>(cell.h),
            static_cast<std::int16_t>(glyph.left),   static_cast<std::int16_t>(kBaseline - glyph.top),
            static_cast<std::int16_t>(glyph.advance)};
    }
    return true;
}

} // namespace

bool RenderGlyphSheet(const std::string& fontPath, GlyphSheet* const out, std::string* const error) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        *error = "FreeType does not start";
        return false;
    }
    const std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> libraryGuard(library, &FT_Done_FreeType);
    FT_Face face = nullptr;
    if (FT_New_Face(library, fontPath.c_str(), 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, kPixelSize) != 0) {
        *error = "cannot read the font " + fontPath;
        return false;
    }
    // Declared after the library guard so that it is destroyed first; FT_Done_FreeType also
    // destroys the library's faces, and releasing one after that would be a double free.
    const std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> faceGuard(face, &FT_Done_Face);

    GlyphSheet sheet = {};
    sheet.pixels.assign(kGlyphSheetSize * kGlyphSheetSize, false);
    sheet.record.header = kHeader;
    sheet.record.lineHeight = kLineHeight;
    sheet.record.baseline = kBaseline;
    sheet.record.imageWidth = kGlyphSheetSize;
    sheet.record.imageHeight = kGlyphSheetSize;

    std::vector<Rendered> glyphs;
    // Starts after the space, which has a constant record and no pixels to draw. Skipped codes
    // keep the zeroed record, whose advance of 0 means no glyph.
    for (int code = kSpace + 1; code < static_cast<int>(rh::font::kGlyphCount); ++code) {
        Rendered glyph;
        if (UnicodeOf(code) == 0) {
            continue;
        }
        if (!Render(face, code, &glyph)) {
            *error = "the font has no glyph for code " + std::to_string(code);
            return false;
        }
        // Of the 16 rows in a line, 12 lie above the baseline and 4 below. A glyph 11 rows high
        // with a top of 8 reaches 3 rows below and fits.
        if (glyph.top > kBaseline || glyph.height - glyph.top > kLineHeight - kBaseline) {
            *error = "glyph " + std::to_string(code) + " does not fit a line";
            return false;
        }
        // Drawn straight into its cell and kept out of the list, so that Pack sees it only as an
        // obstacle.
        if (code == kCapitalA) {
            Blit(glyph, {kCapitalAGlyph.x, kCapitalAGlyph.y, kCapitalAGlyph.width, kCapitalAGlyph.height},
                 &sheet.pixels);
            continue;
        }
        glyphs.push_back(std::move(glyph));
    }
    const Rect capitalA = {kCapitalAGlyph.x, kCapitalAGlyph.y, kCapitalAGlyph.width, kCapitalAGlyph.height};
    if (!Pack(glyphs, {capitalA}, &sheet)) {
        *error = "the glyphs do not fit the sheet";
        return false;
    }
    sheet.record.glyphs[kSpace] = kSpaceGlyph;
    sheet.record.glyphs[kCapitalA] = kCapitalAGlyph;
    *out = std::move(sheet);
    return true;
}

std::string FontMdlSource(const rh::font::FontRecord& record) {
    std::ostringstream text;
    text << "font " << record.header << ' ' << record.lineHeight << ' ' << record.baseline << ' ' << record.imageWidth
         << ' ' << record.imageHeight << '\n';
    for (std::uint32_t code = 0; code < rh::font::kGlyphCount; ++code) {
        const rh::font::Glyph& g = record.glyphs[code];
        // Leaves out the codes without a glyph; MakeFontMdl would refuse a line with an advance of
        // 0.
        if (g.advance != 0) {
            text << "glyph " << code << ' ' << g.x << ' ' << g.y << ' ' << g.width << ' ' << g.height << ' '
                 << g.xOffset << ' ' << g.yOffset << ' ' << g.advance << '\n';
        }
    }
    return text.str();
}

} // namespace rscpack
