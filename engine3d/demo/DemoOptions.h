#pragma once
// The command-line options the display demos share.

#include <string>

namespace demo {

inline constexpr long kRunUntilClosed = -1;

// The text that follows the option and a blank, up to the next blank or inside double quotes;
// empty when the option is not given.
std::string OptionValue(const char* inCommandLine, const char* inOption);
// "--frames N"; kRunUntilClosed without it. A missing or malformed count is reported under the
// program's name and ignored.
long FrameLimit(const char* inProgram, const char* inCommandLine);

} // namespace demo
