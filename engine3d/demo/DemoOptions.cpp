#include "DemoOptions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace demo {

std::string OptionValue(const char* const inCommandLine, const char* const inOption) {
    const char* const found = std::strstr(inCommandLine, inOption);
    if (found == nullptr) {
        return {};
    }
    const char* text = found + std::strlen(inOption);
    while (*text == ' ') {
        ++text;
    }
    const bool quoted = *text == '"';
    const char* const start = quoted ? text + 1 : text;
    const char* const end = std::strchr(start, quoted ? '"' : ' ');
    return end != nullptr ? std::string(start, end) : std::string(start);
}

long FrameLimit(const char* const inProgram, const char* const inCommandLine) {
    if (std::strstr(inCommandLine, "--frames") == nullptr) {
        return kRunUntilClosed;
    }
    const std::string text = OptionValue(inCommandLine, "--frames");
    char* end = nullptr;
    errno = 0;
    const long frames = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno == ERANGE || frames < 0) {
        std::fprintf(stderr, "%s: \"--frames\" needs a frame count of 0 or more; running until closed\n", inProgram);
        return kRunUntilClosed;
    }
    return frames;
}

} // namespace demo
