#include "CommandLine.h"

#include <cstdlib>
#include <cstring>

namespace nafsd {

const char* const kUsage = "usage: nafsd [--port N] [--capacity N] SHARE=FOLDER...\n"
                           "  --port N       TCP port on the loopback addresses (default 4816, 0: any free one)\n"
                           "  --capacity N   largest command and reply in bytes, 1024 to 65535 (default 32768)\n"
                           "  SHARE=FOLDER   serves FOLDER under the share name SHARE\n";

namespace {

// A whole decimal or 0x number no greater than limit.
bool ParseNumber(const char* const text, const unsigned long limit, unsigned long& out) {
    if (text == nullptr || text[0] == '\0' || text[0] == '-') {
        return false;
    }
    char* end = nullptr;
    out = std::strtoul(text, &end, 0);
    return *end == '\0' && out <= limit;
}

} // namespace

bool ParseCommandLine(const int argc, const char* const* const argv, CommandLine& out, std::string& error) {
    out = {};
    for (int i = 1; i < argc; ++i) {
        const char* const argument = argv[i];
        unsigned long value = 0;
        if (std::strcmp(argument, "--port") == 0) {
            if (!ParseNumber(i + 1 < argc ? argv[++i] : nullptr, 0xFFFF, value)) {
                error = "--port takes a number from 0 to 65535";
                return false;
            }
            out.port = static_cast<std::uint16_t>(value);
        } else if (std::strcmp(argument, "--capacity") == 0) {
            if (!ParseNumber(i + 1 < argc ? argv[++i] : nullptr, ts::nafs::kMaxReplyLength, value) ||
                value < ts::nafs::kMinCapacity) {
                error = "--capacity takes a number from 1024 to 65535";
                return false;
            }
            out.capacity = static_cast<std::uint32_t>(value);
        } else if (const char* const equals = std::strchr(argument, '='); equals != nullptr && argument[0] != '-') {
            out.shares.emplace_back(std::string(argument, equals), std::string(equals + 1));
        } else {
            error = std::string("unknown argument ") + argument;
            return false;
        }
    }
    if (out.shares.empty()) {
        error = "no share to serve";
        return false;
    }
    return true;
}

} // namespace nafsd
