#include "win32/Window.h"
#include "win32/Debug.h"
#include "win32/SdlWindow.h"
#include "win32/WindowTestHooks.h"

#include "MessageQueue.h"
#include "SystemEvents.h"
#include "Video.h"
#include "WindowState.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace {

HWND__ gWindows[win32::kMaxWindows];
int gWindowCount = 0;
RECT gFrame = {0, 0, 0, 0};

struct ClientArea {
    int x;
    int y;
    int width;
    int height;
};

ClientArea ClientAreaOf(const int x, const int y, const int width, const int height) {
    return {x + gFrame.left, y + gFrame.top, std::max(1, width - gFrame.left - gFrame.right),
            std::max(1, height - gFrame.top - gFrame.bottom)};
}

SDL_Window* CreateSdlWindow(const LPCSTR title, const ClientArea& area, const Uint32 flags) {
    SDL_Window* const window =
        SDL_CreateWindow(title, area.x, area.y, area.width, area.height, flags | SDL_WINDOW_OPENGL);
    if (window != nullptr) {
        return window;
    }
    // A driver without OpenGL still gets its window; only drawing into it will fail.
    char line[512];
    std::snprintf(line, sizeof(line), "win32: no OpenGL window (%s); making a plain one\n", SDL_GetError());
    OutputDebugStringA(line);
    return SDL_CreateWindow(title, area.x, area.y, area.width, area.height, flags);
}

// The offscreen driver gives a window's GL surface the size the window had when made, and keeps it
// through every resize.
bool GlSurfaceFollowsResize() {
    const char* const driver = SDL_GetCurrentVideoDriver();
    return driver == nullptr || SDL_strcmp(driver, "offscreen") != 0;
}

// The window made anew at the area, so that its GL surface has the area's size; a context current
// on it moves to the new one. False, the old one kept, when no new one can be made.
bool Remake(HWND__& record, const ClientArea& area) {
    SDL_Window* const old = record.sdl;
    const Uint32 kept =
        SDL_WINDOW_SHOWN | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL | SDL_WINDOW_FULLSCREEN;
    SDL_Window* const made = SDL_CreateWindow(SDL_GetWindowTitle(old), area.x, area.y, area.width, area.height,
                                              SDL_GetWindowFlags(old) & kept);
    if (made == nullptr) {
        return false;
    }
    if (SDL_GL_GetCurrentWindow() == old) {
        SDL_GL_MakeCurrent(made, SDL_GL_GetCurrentContext());
    }
    if (record.minimised) {
        SDL_MinimizeWindow(made);
    }
    SDL_DestroyWindow(old);
    record.sdl = made;
    record.sdlId = SDL_GetWindowID(made);
    return true;
}

} // namespace

HWND CreateWindowExA(DWORD, const LPCSTR className, const LPCSTR windowName, const DWORD style, const int x,
                     const int y, const int width, const int height, HWND, HMENU, HINSTANCE, void*) {
    const WNDPROC procedure = win32::FindWindowProcedure(className);
    if (procedure == nullptr || gWindowCount == win32::kMaxWindows || !win32::EnsureVideo()) {
        return nullptr;
    }
    const bool visible = (style & WS_VISIBLE) != 0;
    Uint32 flags = visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if ((style & WS_THICKFRAME) != 0) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    SDL_Window* const sdl =
        CreateSdlWindow(windowName != nullptr ? windowName : "", ClientAreaOf(x, y, width, height), flags);
    if (sdl == nullptr) {
        char line[512];
        std::snprintf(line, sizeof(line), "win32: the window cannot be made: %s\n", SDL_GetError());
        OutputDebugStringA(line);
        return nullptr;
    }
    HWND__& record = gWindows[gWindowCount++];
    record = {sdl, SDL_GetWindowID(sdl), procedure, visible, false};
    return &record;
}

BOOL MoveWindow(const HWND window, const int x, const int y, const int width, const int height, BOOL) {
    HWND__* const record = win32::FindOwnWindow(window);
    if (record == nullptr) {
        return FALSE;
    }
    const ClientArea area = ClientAreaOf(x, y, width, height);
    int oldWidth = 0;
    int oldHeight = 0;
    SDL_GetWindowSize(record->sdl, &oldWidth, &oldHeight);
    const bool resized = area.width != oldWidth || area.height != oldHeight;
    if (resized && (SDL_GetWindowFlags(record->sdl) & SDL_WINDOW_OPENGL) != 0 && !GlSurfaceFollowsResize() &&
        Remake(*record, area)) {
        return TRUE;
    }
    SDL_SetWindowSize(record->sdl, area.width, area.height);
    SDL_SetWindowPosition(record->sdl, area.x, area.y);
    return TRUE;
}

BOOL ShowWindow(const HWND window, const int showCommand) {
    HWND__* const record = win32::FindOwnWindow(window);
    if (record == nullptr) {
        return FALSE;
    }
    const BOOL wasVisible = record->visible ? TRUE : FALSE;
    switch (showCommand) {
    case SW_SHOWNORMAL:
        if (record->minimised) {
            SDL_RestoreWindow(record->sdl);
        }
        SDL_ShowWindow(record->sdl);
        record->visible = true;
        record->minimised = false;
        break;
    case SW_MINIMIZE:
        if (!record->visible) {
            SDL_ShowWindow(record->sdl);
        }
        SDL_MinimizeWindow(record->sdl);
        record->visible = true;
        record->minimised = true;
        break;
    default:
        break;
    }
    return wasVisible;
}

BOOL GetClientRect(const HWND window, RECT* const rect) {
    const HWND__* const record = win32::FindOwnWindow(window);
    if (record == nullptr || rect == nullptr) {
        return FALSE;
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(record->sdl, &width, &height);
    *rect = {0, 0, width, height};
    return TRUE;
}

BOOL GetWindowRect(const HWND window, RECT* const rect) {
    if (rect == nullptr) {
        return FALSE;
    }
    if (win32::FindForeignWindow(window, rect, nullptr)) {
        return TRUE;
    }
    const HWND__* const record = win32::FindOwnWindow(window);
    if (record == nullptr) {
        return FALSE;
    }
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(record->sdl, &x, &y);
    SDL_GetWindowSize(record->sdl, &width, &height);
    *rect = {x - gFrame.left, y - gFrame.top, x + width + gFrame.right, y + height + gFrame.bottom};
    return TRUE;
}

BOOL IsWindow(const HWND window) {
    return win32::FindOwnWindow(window) != nullptr || win32::FindForeignWindow(window, nullptr, nullptr) ? TRUE : FALSE;
}

BOOL IsWindowVisible(const HWND window) {
    bool visible = false;
    if (win32::FindForeignWindow(window, nullptr, &visible)) {
        return visible ? TRUE : FALSE;
    }
    const HWND__* const record = win32::FindOwnWindow(window);
    return record != nullptr && record->visible ? TRUE : FALSE;
}

BOOL IsIconic(const HWND window) {
    const HWND__* const record = win32::FindOwnWindow(window);
    return record != nullptr && record->minimised ? TRUE : FALSE;
}

namespace win32 {

// Handles are compared, never followed, until one is found in the table.
HWND__* FindOwnWindow(const HWND window) {
    for (int i = 0; i < gWindowCount; ++i) {
        if (window == &gWindows[i]) {
            return &gWindows[i];
        }
    }
    return nullptr;
}

HWND FindOwnWindowBySdlId(const std::uint32_t id) {
    for (int i = 0; i < gWindowCount; ++i) {
        if (gWindows[i].sdlId == id) {
            return &gWindows[i];
        }
    }
    return nullptr;
}

HWND OwnWindowAt(const int index) {
    return index >= 0 && index < gWindowCount ? &gWindows[index] : nullptr;
}

int OwnWindowIndex(const HWND window) {
    const HWND__* const record = FindOwnWindow(window);
    return record != nullptr ? static_cast<int>(record - gWindows) : -1;
}

void SetWindowFrame(const int left, const int top, const int right, const int bottom) {
    gFrame = {left, top, right, bottom};
}

void ResetWindows() {
    if (IsVideoRunning()) {
        for (int i = 0; i < gWindowCount; ++i) {
            SDL_DestroyWindow(gWindows[i].sdl);
        }
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    std::fill(gWindows, gWindows + gWindowCount, HWND__{});
    gWindowCount = 0;
    gFrame = {0, 0, 0, 0};
    ForgetWindowClasses();
    SetOwnFocusWindow(nullptr);
    SetForeignWindows(nullptr, 0);
    SetCursorSource(nullptr, nullptr);
    ClearQueue();
    // No window is left to object to the screen saver.
    AllowScreenSaver(true);
}

void StopVideo() {
    ResetWindows();
    QuitVideo();
}

SDL_Window* GetSdlWindow(const HWND window) {
    const HWND__* const record = FindOwnWindow(window);
    return record != nullptr ? record->sdl : nullptr;
}

} // namespace win32
