#pragma once
// The box itself, shown by SDL in the calling process until a person answers it.

#include "win32/Types.h"

namespace win32 {

// The button pressed; 0 when the box cannot be shown, SDL_GetError saying why. The texts are Latin-1.
int ShowSdlMessageBox(const char* text, const char* caption, UINT type);

} // namespace win32
