#pragma once
// The font record shared by the font models (class kFontClassUID, the whole image) and the
// built-in font: little endian, glyph records indexed by character code.

#include "resources/TsRscUID.h"

#include <cstdint>

namespace rh::font {

inline constexpr RscClassUID kFontClassUID = 0x4BB674CF;
inline constexpr std::uint32_t kGlyphCount = 256;

// A glyph's cell in the font image, where to draw it from the pen and how far the pen moves
// then; advance 0: the code has no glyph.
struct Glyph {
    std::int16_t x;
    std::int16_t y;
    std::int16_t width;
    std::int16_t height;
    std::int16_t xOffset;
    std::int16_t yOffset; // from the top of the line
    std::int16_t advance;
};
static_assert(sizeof(Glyph) == 14);

struct FontRecord {
    std::uint32_t header; // 21 in the built-in font
    std::int16_t lineHeight;
    std::int16_t baseline;
    std::int16_t imageWidth;
    std::int16_t imageHeight;
    Glyph glyphs[kGlyphCount];
};
static_assert(sizeof(FontRecord) == 3596);

// Copies the glyph of the code; false for no record, a code outside 0..255 or one without a glyph.
bool GetGlyph(Glyph* outGlyph, int inCode, const FontRecord* inRecord);

} // namespace rh::font
