#include "Video.h"

#include "win32/Debug.h"

#include <SDL.h>

#include <cstdio>

namespace {

SDL_threadID gVideoThread = 0;

} // namespace

namespace win32 {

bool EnsureVideo() {
    if (IsVideoRunning()) {
        return true;
    }
    // A click on the close box must arrive as a close alone: the program decides whether to quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        char line[512];
        std::snprintf(line, sizeof(line), "win32: the video system cannot start: %s\n", SDL_GetError());
        OutputDebugStringA(line);
        return false;
    }
    // SDL keeps the screen saver off by default; the system lets it start unless the active window objects.
    SDL_EnableScreenSaver();
    // SDL loads the GL driver with the first GL window and unloads it with the last; held here, it
    // stays for the process's life, so windows made one after another do not reload it, and what it
    // keeps until exit stays attributed to it.
    SDL_GL_LoadLibrary(nullptr);
    gVideoThread = SDL_ThreadID();
    return true;
}

void QuitVideo() {
    if (IsVideoRunning()) {
        SDL_GL_UnloadLibrary();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    gVideoThread = 0;
}

bool IsVideoRunning() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

bool IsVideoThread() {
    return IsVideoRunning() && SDL_ThreadID() == gVideoThread;
}

} // namespace win32
