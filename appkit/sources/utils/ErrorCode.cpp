#include "ErrorCode.h"

#include "ApplicationHooks.h"
#include "MsgBox.h"

#include <cstring>

namespace {

constexpr int kLangFatalError = 7;
constexpr int kLangErrorCodeUnknown = 32;
constexpr int kFatalBSize = 256;
// The language table's own text of the fatal-error entry, used until the table is loaded so that
// the report keeps the error and its detail instead of the table's "unavailable" answer.
constexpr const char* kBuiltInFatalError = "Erreur fatale %s : %s";

struct ErrorEntry {
    const char* name;
    int langEntry;
};

// Indexed by code. The network codes 24 to 29 have the language entries 26 to 31.
constexpr ErrorEntry kErrors[ERROR_COUNT] = {
    {"ERROR_OK", 33},
    {"ERROR_INVALID", 34},
    {"ERROR_FAILED", 35},
    {"ERROR_D3D", 36},
    {"ERROR_DSOUND", 37},
    {"ERROR_DSHOW", 38},
    {"ERROR_DPLAY", 39},
    {"ERROR_VIDEOCARDINCOMPATIBLE", 40},
    {"ERROR_NO_FLASH", 41},
    {"ERROR_VIDEO_CODEC_UNAVAILABLE", 42},
    {"ERROR_VIDEO_CODEC_WMV9_UNAVAILABLE", 43},
    {"ERROR_FILENOTFOUND", 44},
    {"ERROR_TEXTURE_NOT_POWER_OF_2", 45},
    {"ERROR_FILEIO_INVALIDFILE", 46},
    {"ERROR_FILEIO_READERROR", 47},
    {"ERROR_FILEIO_WRITEERROR", 48},
    {"ERROR_FILEIO_COPYFILEERROR", 49},
    {"ERROR_FILEIO_FILENOTFOUND", 50},
    {"ERROR_FILEIO_ALREADY_OPEN", 51},
    {"ERROR_FILEIO_EOF", 52},
    {"ERROR_NO_SKINS", 53},
    {"ERROR_RESSOURCENOTFOUND", 54},
    {"ERROR_STOP_RENDERING", 55},
    {"ERROR_NOT_YET_IMPLEMENTED", 56},
    {"ERROR_NO_TCP_IP", 26},
    {"ERROR_NETWORK_ALREADY_IN_A_GAME", 27},
    {"ERROR_NOT_IN_A_GAME", 28},
    {"ERROR_NOT_HOSTING_THE_GAME", 29},
    {"ERROR_ALREADY_IN_A_GAME", 30},
    {"ERROR_NETWORK_INVALID_HOST_ADRESS", 31},
    {"ERROR_XML_PARSING_ROOT_MUST_BE_BALISE", 57},
    {"ERROR_XML_PARSING_INVALID_CARACTER", 58},
    {"ERROR_DOM_INTERPRETING", 59},
    {"ERROR_DOM_INTERPRETING_SHOULD_BE_ONE_TEXT", 60},
    {"ERROR_ALREADY_INITIALIZED", 61},
};

// The fatal-error text may come from the language file, so it is never used as a format: its first
// two "%s" take the two strings, "%%" is a percent sign and any other '%' stays as it is.
void FillFatalText(char (&oText)[kFatalBSize], const char* const iTemplate, const char* const iFirst,
                   const char* const iSecond) {
    const char* const strings[] = {iFirst, iSecond};
    int used = 0;
    int length = 0;
    const auto append = [&](const char* const iPiece, const std::size_t iSize) {
        const std::size_t room = static_cast<std::size_t>(kFatalBSize - 1 - length);
        const std::size_t copied = iSize < room ? iSize : room;
        std::memcpy(oText + length, iPiece, copied);
        length += static_cast<int>(copied);
    };
    for (const char* c = iTemplate; *c != '\0'; ++c) {
        if (c[0] == '%' && c[1] == 's' && used < 2) {
            append(strings[used], std::strlen(strings[used]));
            ++used;
            ++c;
        } else if (c[0] == '%' && c[1] == '%') {
            append(c, 1);
            ++c;
        } else {
            append(c, 1);
        }
    }
    oText[length] = '\0';
}

// Null while no language table is loaded.
const char* LoadedLangText(const int iLang) {
    const ApplicationHooks& hooks = GetApplicationHooks();
    return hooks.langText != nullptr ? hooks.langText(iLang) : nullptr;
}

} // namespace

const char* ErrorCodeToText(const int iCode) {
    if (iCode < 0 || iCode >= ERROR_COUNT) {
        const char* const unknown = LoadedLangText(kLangErrorCodeUnknown);
        return unknown != nullptr ? unknown : kLangTextUnavailable;
    }
    const ErrorEntry& entry = kErrors[iCode];
    const char* const text = LoadedLangText(entry.langEntry);
    return text != nullptr ? text : entry.name;
}

const char* GetErrorText(const int iCode) {
    const ApplicationHooks& hooks = GetApplicationHooks();
    return hooks.errorText != nullptr ? hooks.errorText(iCode) : ErrorCodeToText(iCode);
}

void ShowFatalError(const int iCode, const char* const iText, const char* const iDetail) {
    if (iCode != ERROR_STOP_RENDERING) {
        char text[kFatalBSize];
        const char* const loadedTemplate = LoadedLangText(kLangFatalError);
        const char* const fatalTemplate = loadedTemplate != nullptr ? loadedTemplate : kBuiltInFatalError;
        FillFatalText(text, fatalTemplate, GetErrorText(iCode), iText != nullptr ? iText : "");
        if (iDetail != nullptr && iDetail[0] != '\0') {
            MsgBox("%s (%s)", text, iDetail);
        } else {
            MsgBox("%s", text);
        }
    }
    // Without an application there is no main loop to end; the caller goes on with its error.
    if (GetApplicationHooks().quit != nullptr) {
        GetApplicationHooks().quit();
    }
}
