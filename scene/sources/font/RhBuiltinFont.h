#pragma once
// The font compiled into the program: a 128 x 128 sheet of opaque white glyphs on transparent
// black (colour format 1) and its font record, made an engine image at first use.

#include "RhFontRecord.h"

#include <cstdint>

class TsBitmap;

namespace rh::font {

// The built-in image as a bitmap, created at the first call; null when it cannot be created.
TsBitmap* GetBuiltinTexture();
// The sheet's 32-bit pixels, row by row, its width and height, and its colour format; each
// output is optional.
void GetBuiltinPixels(const std::uint32_t** outPixels, std::int32_t* outWidth, std::int32_t* outHeight,
                      std::int32_t* outColorFormat);
std::int16_t GetBuiltinLineHeight();
std::int16_t GetBuiltinBaseline();
// GetGlyph on the built-in record.
bool GetBuiltinGlyph(Glyph* outGlyph, int inCode);
// Releases the built-in image; the next GetBuiltinTexture makes it again.
void ReleaseBuiltin();

} // namespace rh::font
