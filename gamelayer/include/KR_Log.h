#pragma once
// A line of the kit's log whose text is formatted as printf formats it, for the lines of the game
// engine layer and the game that carry numbers and names. A kind above the log's threshold is not
// even formatted, so a trace line costs next to nothing where traces are off.

#include "utils/Log.h"

#include <cstdint>

namespace Korrin {

void KR_log_line(std::uint32_t kind, const char* sourceFile, int line, const char* function, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

} // namespace Korrin

#define KR_LOG(kind, function, ...) Korrin::KR_log_line((kind), __FILE__, __LINE__, (function), __VA_ARGS__)
