#pragma once
// The SDL window behind a window of this layer, for the other platform layers (the graphics
// device draws into it). SDL itself is included by .cpp files only.

#include "Types.h"

struct SDL_Window;

namespace win32 {

// Null for a handle that is not a window of this layer.
SDL_Window* GetSdlWindow(HWND window);

} // namespace win32
