#pragma once
// Renders the glyphs of the kit's bitmap fonts from a TrueType font: the Latin-1 codes 0x20 to
// 0x7E and 0xA0 to 0xFF, and a hollow box as the code-0 glyph that stands in for any other code.
// Every glyph is one cell of the font's height, as wide as its advance (and its overhang, if
// any), the baseline at the same row in every cell; the character spacing is 0.

#include <string>

class PoliceBitmapData;

namespace mkfont {

// The largest pixel size whose ascent and descent fit the height. False, with the reason, when
// the font cannot be read or lacks one of the codes.
bool RenderFont(const std::string& iFontPath, int iHeight, PoliceBitmapData* oData, std::string* oError);

} // namespace mkfont
