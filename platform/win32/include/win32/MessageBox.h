#pragma once
// Modal message boxes. Interactive runs show an SDL message box, from a helper process of the
// layer's (in the calling process when the helper cannot start); non-interactive runs
// (TS_NONINTERACTIVE set, or no display) write the box to stderr (as UTF-8). A box nobody answers
// gets the default answer: OK for a box with one button, 0 ("could not be shown") for a question.
// So does a box while the program is asked to end (a termination signal, a close of one of its
// windows): the box is taken down and the request stays queued for the program's loop.

#include "Types.h"

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_TOPMOST = 0x00040000;

constexpr int IDOK = 1;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
