#include "win32/MessageBox.h"
#include "win32/TestHooks.h"

#include "Latin1.h"

#include <SDL.h>

#include <cstdio>
#include <string>

namespace {

win32::MessageBoxResponder gResponder = nullptr;
void* gResponderContext = nullptr;

constexpr UINT kButtonMask = 0x0000000F;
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

int ShowSdlBox(const char* text, const char* caption, const UINT type) {
    static const SDL_MessageBoxButtonData okButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"},
    };
    static const SDL_MessageBoxButtonData abortRetryIgnoreButtons[] = {
        {0, IDABORT, "Abort"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDRETRY, "Retry"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDIGNORE, "Ignore"},
    };
    const bool question = (type & kButtonMask) == MB_ABORTRETRYIGNORE;
    SDL_MessageBoxData data{};
    data.flags = SdlFlags(type);
    const std::string title = win32::Latin1ToUtf8(caption);
    const std::string message = win32::Latin1ToUtf8(text);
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

// Without a person to answer, the box is written out; a question stays unanswered (0), which
// callers treat as a box that could not be shown.
int AnswerNonInteractive(const char* text, const char* caption, const UINT type) {
    std::fputc('[', stderr);
    win32::PutLatin1(caption, stderr);
    std::fputs("] ", stderr);
    win32::PutLatin1(text, stderr);
    std::fputc('\n', stderr);
    return (type & kButtonMask) == MB_OK ? IDOK : 0;
}

} // namespace

void win32::SetMessageBoxResponder(const MessageBoxResponder responder, void* const context) {
    gResponder = responder;
    gResponderContext = context;
}

int MessageBoxA(HWND, const LPCSTR text, const LPCSTR caption, const UINT type) {
    if (gResponder != nullptr) {
        return gResponder(gResponderContext, text, caption, type);
    }
    if (!win32::IsInteractive()) {
        return AnswerNonInteractive(text, caption, type);
    }
    return ShowSdlBox(text, caption, type);
}
