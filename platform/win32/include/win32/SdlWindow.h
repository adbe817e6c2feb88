#pragma once
// For the other platform layers: the SDL window behind a window of this layer (the graphics device
// draws into it), and the pin that keeps a GL driver loaded. SDL itself is included by .cpp files
// only.

#include "Types.h"

struct SDL_Window;

namespace win32 {

// Null for a handle that is not a window of this layer.
SDL_Window* GetSdlWindow(HWND window);

// Keeps every library loaded now loaded for the process's life: once a GL context was made, its
// driver stays, so that a later context starts without reloading it and what the driver keeps for
// the process's life stays attributed to it.
void PinLoadedLibraries();

} // namespace win32
