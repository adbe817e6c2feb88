#pragma once
// Debugger output and breakpoints. Debugger output goes to stderr, its Latin-1 texts as UTF-8.

#include "Types.h"

void OutputDebugStringA(LPCSTR text);
BOOL IsDebuggerPresent();
// Breaks into an attached debugger; without one it does nothing.
void DebugBreak();
