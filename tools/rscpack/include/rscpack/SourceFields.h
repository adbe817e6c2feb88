/*
 * Hands out the fields of one split line from left to right through a single cursor, converting as
 * it goes; the readers build on one word reader, so a field whose conversion fails is already used
 * up.
 */
#pragma once
// Reads the fields of one source line in turn, with their numbers.

#include "rscpack/SourceText.h"

#include "core/TsCore_MathTypes.h"

#include <charconv>
#include <string>

namespace rscpack {

// Takes the fields of one source line in turn.
class Fields {
public:
    // Keeps a reference, so the line must outlive the reader; a temporary would leave it dangling.
    explicit Fields(const SourceLine& line) : mLine(line) {}

    bool Word(std::string* out) {
        if (mNext >= mLine.fields.size()) {
            return false;
        }
        *out = mLine.fields[mNext++];
        return true;
    }
    bool Float(float* out) {
        std::string word;
        return Word(&word) && ParseFloat(word, out);
    }
    bool Vec(ts::math::Vec3* out) { return Float(&out->x) && Float(&out->y) && Float(&out->z); }
    bool Floats(float* const out, const std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            if (!Float(out + i)) {
                return false;
            }
        }
        return true;
    }
    // Decimal, or hex with 0x.
    bool UInt(std::uint32_t* out) {
        std::string word;
        if (!Word(&word)) {
            return false;
        }
        // from_chars takes no prefix, so it starts after the 0x and must stop at the end: 0x1F
        // gives 31, while 0x1G is refused.
        if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
            const char* const end = word.data() + word.size();
            const auto [stop, status] = std::from_chars(word.data() + 2, end, *out, 16);
            return status == std::errc() && stop == end;
        }
        return ParseUInt32(word, out);
    }
    bool AtEnd() const { return mNext == mLine.fields.size(); }

private:
    const SourceLine& mLine;
    std::size_t mNext = 0;
};

} // namespace rscpack
