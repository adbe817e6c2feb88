#pragma once
// The process's current directory, as the system spells it.

#include "Types.h"

// The length written (without the terminating zero); when the buffer is too small, the size it
// needs (with the zero) and nothing written; 0 on failure.
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
