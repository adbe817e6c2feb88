#include "KR_LanguageTable.h"

#include "KR_Exception.h"
#include "KR_TextLine.h"

#include "utils/Log.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace Korrin {

namespace {

constexpr const char* kFileName = "languages.lang";
constexpr std::size_t kMaxLineLength = 8191;
// A closing quote, the separator and the next opening quote.
constexpr std::size_t kItemGap = 3;

const StringBase<char> kUndefined("undefined");

std::unique_ptr<KR_LanguageTable> gLanguageTable;

struct CloseFile {
    void operator()(std::FILE* const file) const { std::fclose(file); }
};

// Finds the key and the column's text of a line; null when found, else why the line is skipped.
// Neither the opening quote nor the separators are checked.
const char* ParseLine(const std::string_view line, const int column, std::string_view& key, std::string_view& text) {
    const std::size_t keyEnd = line.find('"', 1);
    if (keyEnd == std::string_view::npos) {
        return "the key has no closing quote";
    }
    key = line.substr(1, keyEnd - 1);
    // find answers npos for a start past the end, so a line that ends early fails here.
    std::size_t start = keyEnd + kItemGap;
    for (int skipped = 0; skipped < column; ++skipped) {
        const std::size_t end = line.find('"', start);
        if (end == std::string_view::npos) {
            return "it has no text in the column";
        }
        start = end + kItemGap;
    }
    const std::size_t end = line.find('"', start);
    if (end == std::string_view::npos) {
        return "it has no text in the column";
    }
    text = line.substr(start, end - start);
    return nullptr;
}

void LogSkippedLine(const std::int32_t lineNumber, const char* const reason) {
    StringBase<char> text;
    text << kFileName << ", line " << lineNumber << " skipped: " << reason;
    KIT_LOG(LOG_KIND_ERROR, "KR_LanguageTable::load", text.c_str());
}

} // namespace

KR_LanguageTable* KR_LanguageTable::getSingleton() {
    if (!gLanguageTable) {
        gLanguageTable.reset(new KR_LanguageTable);
    }
    return gLanguageTable.get();
}

void KR_LanguageTable::destroy_singleton() {
    gLanguageTable.reset();
}

bool KR_LanguageTable::load(const int column) {
    if (column < 0) {
        KR_THROW("KR_LanguageTable::load: negative column");
    }
    const std::unique_ptr<std::FILE, CloseFile> file(std::fopen(kFileName, "r"));
    if (!file) {
        return false;
    }
    mTexts.clear();
    std::string line;
    bool tooLong = false;
    for (std::int32_t lineNumber = 1; KR_read_text_line(file.get(), line, kMaxLineLength, tooLong); ++lineNumber) {
        if (line.empty()) {
            continue;
        }
        if (tooLong) {
            LogSkippedLine(lineNumber, "it is longer than 8191 characters");
            continue;
        }
        std::string_view key;
        std::string_view text;
        const char* const fault = ParseLine(line, column, key, text);
        if (fault != nullptr) {
            LogSkippedLine(lineNumber, fault);
            continue;
        }
        StringBase<char> entryKey;
        entryKey.assign(key);
        mTexts[entryKey].assign(text);
    }
    return true;
}

const StringBase<char>& KR_LanguageTable::get(const StringBase<char>& key) const {
    const auto entry = mTexts.find(key);
    return entry != mTexts.end() ? entry->second : kUndefined;
}

} // namespace Korrin
