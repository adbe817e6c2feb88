/*
 * Parses the text form of a bitmap font, one font line with the line metrics and a glyph line per
 * character code, into a single fixed-size record. ReadValues turns a line into 64-bit integers,
 * and MakeFontMdl checks their ranges before narrowing them into the record. The resource is
 * filled in only when every line was accepted and a font line was among them.
 */
#include "ModelSource.h"

#include "rscpack/ModelWriters.h"

#include "font/RhFontRecord.h"

#include <limits>

namespace rscpack {

namespace {

// The numbers of the line from field 1 on, each an i16 (a record value) after the first, which
// may be any u32 when asked.
bool ReadValues(const SourceLine& line, const std::size_t count, std::int64_t* const out, std::string* const error) {
    // Field 0 is the key, so a font line with its 5 numbers has exactly 6 fields.
    if (line.fields.size() != count + 1) {
        *error = LineError(line, line.fields[0] + " takes " + std::to_string(count) + " numbers");
        return false;
    }
    // No range is checked in this loop. The caller does that on the 64-bit values, which can hold
    // both a full u32 header and negative offsets.
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& field = line.fields[i + 1];
        // ParseUInt32 is given the digits without their sign, and the sign is put back afterwards:
        // \"-5\" is parsed as 5 and stored as -5.
        const bool negative = !field.empty() && field[0] == '-';
        std::uint32_t magnitude = 0;
        if (!ParseUInt32(negative ? field.substr(1) : field, &magnitude)) {
            *error = LineError(line, "not a whole number: " + field);
            return false;
        }
        out[i] = negative ? -std::int64_t{magnitude} : std::int64_t{magnitude};
    }
    return true;
}

bool IsInt16(const std::int64_t value) {
    return value >= std::numeric_limits<std::int16_t>::min() && value <= std::numeric_limits<std::int16_t>::max();
}

} // namespace

bool MakeFontMdl(const std::vector<SourceLine>& lines, Resource* const out, std::string* const error) {
    rh::font::FontRecord record = {};
    bool hasFont = false;
    for (const SourceLine& line : lines) {
        const std::string& key = line.fields[0];
        std::int64_t v[8] = {};
        // A second font line fails this test and falls through to the last branch, which reports
        // it as an error.
        if (key == "font" && !hasFont) {
            if (!ReadValues(line, 5, v, error)) {
                return false;
            }
            if (v[0] < 0 || v[0] > std::numeric_limits<std::uint32_t>::max() || !IsInt16(v[1]) || !IsInt16(v[2]) ||
                !IsInt16(v[3]) || !IsInt16(v[4])) {
                *error = LineError(line, "a value out of range");
                return false;
            }
            record.header = static_cast<std::uint32_t>(v[0]);
            record.lineHeight = static_cast<std::int16_t>(v[1]);
            record.baseline = static_cast<std::int16_t>(v[2]);
            record.imageWidth = static_cast<std::int16_t>(v[3]);
            record.imageHeight = static_cast<std::int16_t>(v[4]);
            hasFont = true;
        } else if (key == "glyph") {
            if (!ReadValues(line, 8, v, error)) {
                return false;
            }
            // The advance must be above 0 because FontMdlSource treats an advance of 0 as no
            // glyph. The code is tested here, before it indexes the table; a repeated code
            // replaces the earlier glyph.
            bool inRange = v[0] >= 0 && v[0] < rh::font::kGlyphCount && v[7] > 0;
            for (int i = 1; i < 8; ++i) {
                inRange = inRange && IsInt16(v[i]);
            }
            if (!inRange) {
                *error = LineError(line, "expected a code from 0 to 255, 16-bit values and an advance above 0");
                return false;
            }
            record.glyphs[v[0]] = {static_cast<std::int16_t>(v[1]), static_cast<std::int16_t>(v[2]),
                                   static_cast<std::int16_t>(v[3]), static_cast<std::int16_t>(v[4]),
                                   static_cast<std::int16_t>(v[5]), static_cast<std::int16_t>(v[6]),
                                   static_cast<std::int16_t>(v[7])};
        } else {
            *error = LineError(line, "expected one font line and glyph lines");
            return false;
        }
    }
    // Checked after the loop because the font line may come after glyph lines.
    if (!hasFont) {
        *error = "a font needs its font line";
        return false;
    }
    out->classUID = rh::font::kFontClassUID;
    out->image.clear();
    AppendRecord(&out->image, record);
    return true;
}

bool ReadFontMdl(const std::string& name, const std::string& sourcePath, Resource* const out,
                 std::string* const error) {
    return ReadModel(name, sourcePath, &MakeFontMdl, out, error);
}

} // namespace rscpack
