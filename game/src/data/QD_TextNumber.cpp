#include "QD_TextNumber.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <system_error>

namespace {

constexpr std::string_view BLANKS = " \t\v\f\r\n";

// The text after the leading blanks and a plus sign, which from_chars does not take; a plus sign
// followed by a minus sign is no number, as for atoi.
std::string_view NumberPart(const std::string_view text) {
    const std::size_t start = text.find_first_not_of(BLANKS);
    if (start == std::string_view::npos) {
        return {};
    }
    std::string_view number = text.substr(start);
    if (number.front() == '+') {
        number.remove_prefix(1);
        if (!number.empty() && number.front() == '-') {
            return {};
        }
    }
    return number;
}

bool OnlyBlanksFrom(const char* const stop, const std::string_view number) {
    const std::string_view rest(stop, static_cast<std::size_t>(number.data() + number.size() - stop));
    return rest.find_first_not_of(BLANKS) == std::string_view::npos;
}

} // namespace

bool parse_text_int(const std::string_view text, int& value) {
    const std::string_view number = NumberPart(text);
    const auto [stop, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) {
        value = number.front() == '-' ? INT_MIN : INT_MAX;
    } else if (error != std::errc()) {
        value = 0;
        return false;
    }
    return OnlyBlanksFrom(stop, number);
}

bool parse_text_float(const std::string_view text, float& value) {
    const std::string_view number = NumberPart(text);
    double wide = 0.0;
    const auto [stop, error] = std::from_chars(number.data(), number.data() + number.size(), wide);
    if (error != std::errc()) {
        // Beyond even a double's range is taken as malformed.
        value = 0.0f;
        return false;
    }
    // A value past the float's range becomes an infinity, as atof's result would in a float.
    if (std::fabs(wide) > FLT_MAX) {
        value = wide > 0.0 ? INFINITY : -INFINITY;
    } else {
        value = static_cast<float>(wide);
    }
    return OnlyBlanksFrom(stop, number);
}
