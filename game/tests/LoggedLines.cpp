/*
 * Splits captured output at each "\r\n", the mark that opens a log line, and turns every piece
 * into lines of a kind and a text. A piece with the full prefix gives its tag's kind and the text
 * up to the next "\n"; what precedes the first mark, follows that "\n" or lacks the prefix is kept
 * as LOG_KIND_NONE. CountLogged counts over the same list.
 */
#include "LoggedLines.h"

#include "utils/Log.h"

#include <cstring>

namespace {

constexpr const char* kLineStart = "\r\n";
constexpr const char* kTextStart = " : ";

std::uint32_t KindOfTag(const std::string& tag) {
    const struct {
        const char* tag;
        LogKind kind;
    } tags[] = {
        {"EROR", LOG_KIND_ERROR}, {"WARN", LOG_KIND_WARNING}, {"INFO", LOG_KIND_INFO}, {"PEDT", LOG_KIND_TRACE}};
    for (const auto& each : tags) {
        if (tag == each.tag) {
            return each.kind;
        }
    }
    return LOG_KIND_NONE;
}

void AddPlain(std::vector<LoggedLine>& lines, const std::string& text) {
    if (!text.empty()) {
        lines.push_back({LOG_KIND_NONE, text});
    }
}

} // namespace

std::ostream& operator<<(std::ostream& out, const LoggedLine& line) {
    return out << "{kind " << line.kind << ", \"" << line.text << "\"}";
}

// A log line: "\r\n", the date, "[tag]File f Line n Func g : ", its text and "\n".
std::vector<LoggedLine> LoggedLines(const std::string& output) {
    std::vector<LoggedLine> lines;
    std::size_t at = output.find(kLineStart);
    AddPlain(lines, output.substr(0, at));
    while (at != std::string::npos) {
        // Searching from at + 1, the "\n" of the current mark, finds the next mark instead of this
        // one again.
        const std::size_t next = output.find(kLineStart, at + 1);
        const std::string chunk = output.substr(at, next == std::string::npos ? std::string::npos : next - at);
        at = next;
        const std::size_t open = chunk.find('[');
        const std::size_t close = chunk.find(']', open);
        const std::size_t func = chunk.find(" Func ", close);
        const std::size_t text = chunk.find(kTextStart, func);
        // A find that starts from npos returns npos, so a missing part makes the later ones fail
        // too.
        if (open == std::string::npos || close == std::string::npos || func == std::string::npos ||
            text == std::string::npos) {
            AddPlain(lines, chunk);
            continue;
        }
        const std::size_t begin = text + std::strlen(kTextStart);
        const std::size_t end = chunk.find('\n', begin);
        // Without a closing "\n" the length is still huge, and substr stops at the chunk's end.
        lines.push_back({KindOfTag(chunk.substr(open + 1, close - open - 1)), chunk.substr(begin, end - begin)});
        if (end != std::string::npos) {
            AddPlain(lines, chunk.substr(end + 1));
        }
    }
    return lines;
}

int CountLogged(const std::string& output, const std::uint32_t kind, const std::string& part) {
    int count = 0;
    for (const LoggedLine& line : LoggedLines(output)) {
        count += line.kind == kind && line.text.find(part) != std::string::npos ? 1 : 0;
    }
    return count;
}
