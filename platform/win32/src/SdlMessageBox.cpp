#include "SdlMessageBox.h"

#include "Latin1.h"
#include "MessageBoxType.h"

#include <SDL.h>

#include <string>

namespace {

constexpr UINT kIconMask = 0x000000F0;

Uint32 SdlFlags(const UINT type) {
    switch (type & kIconMask) {
    case MB_ICONERROR:
        return SDL_MESSAGEBOX_ERROR;
    case MB_ICONWARNING:
        return SDL_MESSAGEBOX_WARNING;
    default:
        return SDL_MESSAGEBOX_INFORMATION;
    }
}

} // namespace

namespace win32 {

int ShowSdlMessageBox(const char* const text, const char* const caption, const UINT type) {
    static const SDL_MessageBoxButtonData okButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"},
    };
    static const SDL_MessageBoxButtonData abortRetryIgnoreButtons[] = {
        {0, IDABORT, "Abort"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDRETRY, "Retry"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDIGNORE, "Ignore"},
    };
    const bool question = IsQuestion(type);
    SDL_MessageBoxData data{};
    data.flags = SdlFlags(type);
    const std::string title = Latin1ToUtf8(caption);
    const std::string message = Latin1ToUtf8(text);
    data.title = title.c_str();
    data.message = message.c_str();
    data.numbuttons = question ? 3 : 1;
    data.buttons = question ? abortRetryIgnoreButtons : okButtons;
    int pressed = 0;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        return 0;
    }
    return pressed;
}

} // namespace win32
