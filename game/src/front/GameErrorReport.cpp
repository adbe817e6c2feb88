/*
 * Builds the error message by searching for the placeholder instead of formatting, then shows it
 * in a message box, with a built-in text for when the language gives none.
 */
#include "GameErrorReport.h"

#include "main/ApplicationGeneric.h"
#include "main/Lang.h"
#include "utils/MsgBox.h"

#include <string_view>

namespace {

constexpr int kErrorTextId = 9;
constexpr const char* kBuiltInErrorText = "Erreur %s";

} // namespace

// With the detail "22", "Erreur %s" becomes "Erreur 22", and a template "Erreur" without a
// placeholder also gives "Erreur 22".
StringBase<char> FillErrorText(const StringBase<char>& iTemplate, const StringBase<char>& iDetail) {
    const std::string_view text(iTemplate.c_str());
    const std::size_t slot = text.find("%s");
    const std::string before(text.substr(0, slot == std::string_view::npos ? text.size() : slot));
    StringBase<char> filled(before.c_str());
    if (slot == std::string_view::npos) {
        filled << " ";
    }
    filled << iDetail.c_str();
    if (slot != std::string_view::npos) {
        // Skips the two characters of "%s"; any later one stays as plain text.
        filled << std::string(text.substr(slot + 2)).c_str();
    }
    return filled;
}

void ReportGameError(const StringBase<char>& iDetail) {
    const Lang* const lang = getApplicationGeneric()->peekLang();
    const bool hasText = lang != nullptr && lang->isLoaded() && kErrorTextId < lang->getLangCount();
    const StringBase<char> format = hasText ? lang->getText(kErrorTextId) : StringBase<char>(kBuiltInErrorText);
    // The fixed format keeps percent signs in the finished text from being read as placeholders.
    MsgBox("%s", FillErrorText(format, iDetail).c_str());
}
