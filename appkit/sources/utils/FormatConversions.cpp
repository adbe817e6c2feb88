#include "FormatConversions.h"

#include <cstring>

namespace {

constexpr const char* kFlagsAndSizes = "-+ #0123456789.";
constexpr const char* kLengthModifiers = "hlLqjzt";

} // namespace

StringBase<char> FormatConversions(const char* const iFormat) {
    StringBase<char> conversions;
    for (const char* c = iFormat; *c != '\0'; ++c) {
        if (*c != '%') {
            continue;
        }
        ++c;
        if (*c == '%') {
            continue;
        }
        while (*c != '\0' && (std::strchr(kFlagsAndSizes, *c) != nullptr || *c == '*')) {
            if (*c == '*') {
                conversions << "* ";
            }
            ++c;
        }
        while (*c != '\0' && std::strchr(kLengthModifiers, *c) != nullptr) {
            conversions += *c;
            ++c;
        }
        if (*c == '\0') {
            conversions << "% ";
            break;
        }
        conversions += *c;
        conversions += ' ';
    }
    return conversions;
}
