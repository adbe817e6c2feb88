/*
 * Accepts a font image by its size alone and looks up glyphs in the loaded record through
 * rh::font::GetGlyph.
 */
#include "RhFont.h"

#include "RhModelCheck.h"

bool RhFont::CheckImage(const void* /*inImage*/, const std::uint32_t inBSize, char* const outReason,
                        const std::uint32_t inReasonBSize) {
    return rh::mdl::CheckExactSize(inBSize, sizeof(rh::font::FontRecord), "font", outReason, inReasonBSize);
}

bool RhFont::GetGlyph(rh::font::Glyph* const outGlyph, const int inCode) const {
    return rh::font::GetGlyph(outGlyph, inCode, &Record());
}
