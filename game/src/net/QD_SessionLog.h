#pragma once
// Log lines that a peer can make the program repeat (one a packet it sends): each line, told apart
// by its format, is written at most once a second for a session, with the count of the repeats
// held back since, so that a flood of packets cannot grow the log without limit.

namespace Korrin {
class KR_Session;
} // namespace Korrin

// The format ends with a newline.
void log_session_line(Korrin::KR_Session& session, const char* format, ...) __attribute__((format(printf, 2, 3)));
