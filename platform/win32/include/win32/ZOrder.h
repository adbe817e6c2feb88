#pragma once
// The Z order of top-level windows. The layer knows only its own windows; other applications'
// windows exist only where a test supplies them (win32/WindowTestHooks.h), above ours.

#include "Types.h"

constexpr UINT GW_HWNDPREV = 3;

// With a null parent: the topmost top-level window.
HWND GetTopWindow(HWND parent);
// The window with the keyboard focus, as the system last reported it; null when none of the
// known windows has it.
HWND GetForegroundWindow();
// GW_HWNDPREV: the window just above; null at the top or for another command.
HWND GetWindow(HWND window, UINT command);
