#pragma once
// What a test captured, read back as the kit's log lines, each with its kind and its text, so that
// a test checks both what a line says and as what it says it. Output outside the log comes back as
// lines of kind LOG_KIND_NONE.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

struct LoggedLine {
    std::uint32_t kind;
    std::string text;
    bool operator==(const LoggedLine&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LoggedLine& line);

std::vector<LoggedLine> LoggedLines(const std::string& output);
// The lines of the kind whose text holds the part.
int CountLogged(const std::string& output, std::uint32_t kind, const std::string& part);
