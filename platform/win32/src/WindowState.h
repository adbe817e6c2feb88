#pragma once
// The records behind window handles, shared by the window layer's files.

#include "win32/Rect.h"
#include "win32/Types.h"
#include "win32/WindowClass.h"

#include <cstdint>

struct SDL_Window;

// One window of this layer; its handle is its address in the window table.
struct HWND__ {
    SDL_Window* sdl;
    std::uint32_t sdlId;
    WNDPROC procedure;
    bool visible;
    bool minimised;
};

namespace win32 {

constexpr int kMaxWindows = 4;

// The record of one of this layer's windows, or null for any other handle.
HWND__* FindOwnWindow(HWND window);
HWND FindOwnWindowBySdlId(std::uint32_t id);
// This layer's windows in Z order, topmost first; null past the last one, -1 for another handle.
HWND OwnWindowAt(int index);
int OwnWindowIndex(HWND window);

// The procedure of a registered class, or null.
WNDPROC FindWindowProcedure(LPCSTR className);
// Every registered class is forgotten.
void ForgetWindowClasses();

// A foreign window's rectangle and visibility (either may be null); false for a handle that is not
// a foreign window.
bool FindForeignWindow(HWND window, RECT* rect, bool* visible);
// Foreign windows in Z order, topmost first, as GetForeignWindow gives them; -1 for another handle.
int ForeignWindowCount();
int ForeignWindowIndex(HWND window);
HWND ForeignForegroundWindow();

// The window of ours that the system last gave the keyboard focus, or null.
HWND OwnFocusWindow();
void SetOwnFocusWindow(HWND window);

} // namespace win32
