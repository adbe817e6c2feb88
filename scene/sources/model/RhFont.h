/*
 * Wraps the loaded bytes of a font without copying them: the metric getters and GetGlyph all read
 * through Record(), which views GetData() as a FontRecord.
 */
#pragma once
// A font model: one font record (font/RhFontRecord.h) with its glyphs.

#include "RhResource.h"

#include "font/RhFontRecord.h"

class RhFont final : public RhResource {
public:
    static constexpr RscClassUID kClassUID = rh::font::kFontClassUID;

    static bool CheckImage(const void* inImage, std::uint32_t inBSize, char* outReason, std::uint32_t inReasonBSize);

    RhFont(RscFactory* inFactory, const void* inData, std::uint32_t inBSize, RscUID inUID)
        : RhResource(inFactory, inData, inBSize, inUID) {}

    RscClassUID GetClassUID() const override { return kClassUID; }

    std::uint32_t GetHeader() const { return Record().header; }
    std::int16_t GetLineHeight() const { return Record().lineHeight; }
    std::int16_t GetBaseline() const { return Record().baseline; }
    // rh::font::GetGlyph on the model's record.
    bool GetGlyph(rh::font::Glyph* outGlyph, int inCode) const;

private:
    // The cast relies on CheckImage having demanded exactly sizeof(FontRecord) bytes. The
    // reference points into the factory's bytes, so it must not outlive them.
    const rh::font::FontRecord& Record() const { return *static_cast<const rh::font::FontRecord*>(GetData()); }
};
