#include "KR_Log.h"

#include <cstdarg>
#include <cstdio>

namespace Korrin {

namespace {

// As long as the kit's own formatted lines.
constexpr int TEXT_SIZE = 512;

} // namespace

void KR_log_line(const std::uint32_t kind, const char* const sourceFile, const int line, const char* const function,
                 const char* const format, ...) {
    if (kind > gLogThreshold) {
        return;
    }
    char text[TEXT_SIZE];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    LogLine(kind, sourceFile, line, function, text);
}

} // namespace Korrin
