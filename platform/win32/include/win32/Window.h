#pragma once
// Top-level windows over SDL windows. Sizes and positions given to the layer are those of the outer
// window; SDL places and sizes the client area and the window manager draws its frame around it,
// so the outer window is the client area unless a test sets a frame (win32/WindowTestHooks.h).
// Windows are made for OpenGL drawing where the video driver offers it.

#include "Rect.h"
#include "Types.h"

using HMENU = struct HMENU__*;

constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;

constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_MINIMIZE = 6;

// Null when the class is unknown, the video system cannot start or the window table is full.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, void* parameter);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// SW_SHOWNORMAL shows and restores the window, SW_MINIMIZE minimises it; returns whether it was visible.
BOOL ShowWindow(HWND window, int showCommand);
BOOL GetClientRect(HWND window, RECT* rect);
// In screen coordinates.
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);
BOOL IsIconic(HWND window);
