/*
 * The character code is the table index itself; outGlyph is written only on success and may be
 * null to test for a glyph.
 */
#include "RhFontRecord.h"

namespace rh::font {

bool GetGlyph(Glyph* const outGlyph, const int inCode, const FontRecord* const inRecord) {
    if (inRecord == nullptr || inCode < 0 || inCode >= static_cast<int>(kGlyphCount)) {
        return false;
    }
    const Glyph& glyph = inRecord->glyphs[inCode];
    if (glyph.advance == 0) {
        return false;
    }
    if (outGlyph != nullptr) {
        *outGlyph = glyph;
    }
    return true;
}

} // namespace rh::font
