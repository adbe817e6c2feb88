#pragma once
// nafsd's command line: [--port N] [--capacity N] SHARE=FOLDER...

#include "wire/TskNafs_Wire.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace nafsd {

inline constexpr std::uint32_t kDefaultCapacity = 0x8000;

struct CommandLine {
    std::uint16_t port = ts::nafs::kDefaultPort;
    std::uint32_t capacity = kDefaultCapacity;
    // Share name and folder, in the order given.
    std::vector<std::pair<std::string, std::string>> shares;
};

extern const char* const kUsage;

// False with the reason for a line that cannot be served.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& out, std::string& error);

} // namespace nafsd
