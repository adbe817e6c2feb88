#pragma once
// Log lines that a peer can make the program repeat (one a packet it sends): each line, told apart
// by its format, is written at most once a second for a session, with the count of the repeats
// held back since, so that a flood of packets cannot grow the log without limit.

#include <cstdint>

namespace Korrin {
class KR_Session;
} // namespace Korrin

// A line of the given kind of the kit's log, as its function's.
void log_session_line(Korrin::KR_Session& session, std::uint32_t kind, const char* function, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
