#include "Request.h"

#include "wire/TskNafs_Wire.h"

#include <algorithm>

namespace nafsd {

namespace {

// Takes the parts of a command from its front, each after one space.
class Reader {
public:
    explicit Reader(const std::string_view text) : mText(text) {}

    bool AtEnd() const { return mText.empty(); }

    bool Word(std::string_view& out) {
        const std::size_t end = mText.find(' ');
        out = mText.substr(0, end);
        mText.remove_prefix(end == std::string_view::npos ? mText.size() : end);
        return !out.empty();
    }

    bool String(std::string& out, const std::size_t limit) {
        if (!Space() || mText.empty() || mText[0] != '"') {
            return false;
        }
        const std::size_t close = mText.find('"', 1);
        if (close == std::string_view::npos || close - 1 >= limit) {
            return false;
        }
        out.assign(mText.substr(1, close - 1));
        mText.remove_prefix(close + 1);
        return std::all_of(out.begin(), out.end(), ts::nafs::IsQuotableChar);
    }

    // A whole word: the number ends where the word does.
    bool Number(std::uint32_t& out) {
        std::string_view word;
        if (!Space() || !Word(word)) {
            return false;
        }
        const std::string text(word);
        const char* end = nullptr;
        return ts::nafs::ParseHexNumber(text.c_str(), &out, &end) && end == text.c_str() + text.size();
    }

    // Two hexadecimal digits a byte, between quotes.
    bool HexData(std::string& out) {
        std::string digits;
        if (!String(digits, mText.size()) || digits.size() % 2 != 0) {
            return false;
        }
        out.clear();
        out.reserve(digits.size() / 2);
        for (std::size_t i = 0; i < digits.size(); i += 2) {
            std::uint8_t byte = 0;
            if (!ts::nafs::DecodeHexByte(digits[i], digits[i + 1], &byte)) {
                return false;
            }
            out.push_back(static_cast<char>(byte));
        }
        return true;
    }

    bool Keyword(const std::string_view keyword) {
        std::string_view word;
        return Space() && Word(word) && word == keyword;
    }

private:
    bool Space() {
        if (mText.empty() || mText[0] != ' ') {
            return false;
        }
        mText.remove_prefix(1);
        return true;
    }

    std::string_view mText;
};

bool ParseVerb(const std::string_view word, Verb& out) {
    static constexpr std::pair<std::string_view, Verb> kVerbs[] = {
        {"capacity", Verb::CAPACITY},    {"filesize", Verb::FILE_SIZE}, {"readfile", Verb::READ_FILE},
        {"writefile", Verb::WRITE_FILE}, {"rmfile", Verb::REMOVE_FILE}, {"createfile", Verb::CREATE_FILE},
    };
    for (const auto& [name, verb] : kVerbs) {
        if (word == name) {
            out = verb;
            return true;
        }
    }
    return false;
}

bool ParseArguments(Reader& reader, Request& out) {
    if (out.verb == Verb::CAPACITY) {
        return true;
    }
    if (!reader.String(out.share, kMaxFieldLength) || !reader.String(out.name, kMaxFieldLength) ||
        !reader.String(out.path, kMaxPathLength)) {
        return false;
    }
    switch (out.verb) {
    case Verb::READ_FILE:
        if (!reader.Number(out.size) || !reader.Number(out.offset)) {
            return false;
        }
        out.binary = !reader.AtEnd();
        return !out.binary || reader.Keyword("binary");
    case Verb::WRITE_FILE:
        return reader.Number(out.offset) && reader.HexData(out.data);
    default:
        return true;
    }
}

} // namespace

bool ParseRequest(const std::string_view text, Request& out, std::string& error) {
    out = {};
    Reader reader(text);
    std::string_view word;
    if (!reader.Word(word) || !ParseVerb(word, out.verb)) {
        error = "unknown command";
        return false;
    }
    if (!ParseArguments(reader, out) || !reader.AtEnd()) {
        error = "malformed arguments";
        return false;
    }
    return true;
}

} // namespace nafsd
