/*
 * Recognises values written as LANG(key) and swaps them for the text returned by one look-up
 * function, kept in a pointer shared by the whole program.
 */
#include "LangValue.h"

#include "utils/ErrorCode.h"

#include <cstring>

namespace {

constexpr const char* kLangStart = "LANG(";
constexpr std::size_t kLangStartSize = 5;

LangTextSource sSource = nullptr;

} // namespace

void SetLangTextSource(const LangTextSource iSource) {
    sSource = iSource;
}

bool IsLangValue(const StringBase<char>& iValue) {
    // "LANG()" passes with an empty key, while "LANG(" is too short.
    return iValue.size() > kLangStartSize && iValue.compare(0, kLangStartSize, kLangStart) == 0 && iValue.back() == ')';
}

void ReplaceLangValue(StringBase<char>& ioValue) {
    if (!IsLangValue(ioValue)) {
        return;
    }
    // "LANG(MENU)" has 10 characters, so 10 - 5 - 1 = 4 are taken from position 5: "MENU".
    const StringBase<char> key = ioValue.substr(kLangStartSize, ioValue.size() - kLangStartSize - 1).c_str();
    const char* const text = sSource != nullptr ? sSource(key.c_str()) : nullptr;
    if (text == nullptr) {
        ShowFatalError(ERROR_FAILED,
                       "Désérialisation d'un LANG(LANG_*) dans un XML avant le chargement du Manager Lang", nullptr);
        return;
    }
    ioValue = text;
}
