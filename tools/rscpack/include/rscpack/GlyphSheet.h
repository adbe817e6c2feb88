#pragma once
// A one-bit glyph sheet and its font record (scene/sources/font/RhFontRecord.h), rendered from a
// TrueType font with FreeType: the printable Windows-1252 codes from 32 to 255, each glyph's
// bounding box packed into a 128 x 128 sheet. The built-in font keeps two fixed records: the space
// (0, 0, 1, 0, 0, 16, 3) and the 'A' at (109, 42), 7 x 8, drawn from the rendered 'A'.

#include "font/RhFontRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rscpack {

inline constexpr int kGlyphSheetSize = 128;

struct GlyphSheet {
    rh::font::FontRecord record;
    std::vector<bool> pixels; // row by row, kGlyphSheetSize x kGlyphSheetSize
};

// The font at the pixel size whose cap height fits the built-in font's cells (line height 16,
// baseline 12, header 21). False, with the reason, when the font cannot be read or the glyphs do
// not fit the sheet.
bool RenderGlyphSheet(const std::string& fontPath, GlyphSheet* out, std::string* error);

// The fontmdl text source of the sheet's record.
std::string FontMdlSource(const rh::font::FontRecord& record);

} // namespace rscpack
