#pragma once
// What a box's type says about its buttons.

#include "win32/MessageBox.h"

namespace win32 {

constexpr UINT kMessageBoxButtonMask = 0x0000000F;

constexpr bool IsQuestion(const UINT type) {
    return (type & kMessageBoxButtonMask) == MB_ABORTRETRYIGNORE;
}

// Whether a box of that type has a button giving that answer.
constexpr bool HasButton(const UINT type, const int answer) {
    return IsQuestion(type) ? answer == IDABORT || answer == IDRETRY || answer == IDIGNORE : answer == IDOK;
}

// The answer of a box that nobody answers: OK for a box with one button, 0 ("could not be shown")
// for a question, which callers treat as a box that could not be shown.
constexpr int UnansweredAnswer(const UINT type) {
    return IsQuestion(type) ? 0 : IDOK;
}

} // namespace win32
