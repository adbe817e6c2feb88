/*
 * Cuts lines into parts and matches words without copying text. The parts are views into the
 * caller's line, so they hold only while that line lives unchanged. Blanks after a colon or comma
 * are skipped, but those around '=' are kept.
 */
#include "QD_TextFields.h"

namespace {

constexpr std::string_view kBlanks = " \t\v\f\r\n";

std::string_view SkipBlanks(const std::string_view text) {
    const std::size_t start = text.find_first_not_of(kBlanks);
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

} // namespace

bool split_at_equals(const std::string_view line, std::string_view& key, std::string_view& value) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return false;
    }
    key = line.substr(0, equals);
    value = line.substr(equals + 1);
    return true;
}

bool split_at_colon(const std::string_view line, std::string_view& key, std::string_view& value) {
    const std::size_t colon = line.find(':');
    key = line.substr(0, colon);
    // Without a colon, colon + 1 would wrap to 0 and make the whole line the value, hence the
    // test.
    value = colon == std::string_view::npos ? std::string_view() : SkipBlanks(line.substr(colon + 1));
    return !key.empty();
}

bool split_fields(std::string_view text, std::string_view* const fields, const std::size_t count) {
    // The count must be at least 1, since the last field is written in any case. For "a, b, c" and
    // 3, the loop takes "a" and "b" and leaves "c".
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const std::size_t comma = text.find(',');
        if (comma == 0 || comma == std::string_view::npos) {
            return false;
        }
        fields[i] = text.substr(0, comma);
        text = SkipBlanks(text.substr(comma + 1));
    }
    fields[count - 1] = text;
    return !text.empty();
}

int word_index(const std::string_view value, const std::initializer_list<std::string_view> words, const int fallback) {
    int index = 0;
    for (const std::string_view word : words) {
        if (value == word) {
            return index;
        }
        ++index;
    }
    return fallback;
}
