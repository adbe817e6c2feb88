#include "GlContext.h"

#include "GlFunctions.h"

#include "win32/SdlWindow.h"

#include <SDL2/SDL.h>

namespace d3d9 {

GlContext::~GlContext() {
    Destroy();
}

void GlContext::Destroy() {
    if (mContext != nullptr) {
        SDL_GL_MakeCurrent(mWindow, nullptr);
        SDL_GL_DeleteContext(mContext);
        mContext = nullptr;
    }
    if (mWindow != nullptr) {
        SDL_DestroyWindow(mWindow);
        mWindow = nullptr;
    }
}

bool GlContext::Create() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    mWindow = SDL_CreateWindow("d3d9", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (mWindow == nullptr) {
        return false;
    }
    mContext = SDL_GL_CreateContext(mWindow);
    if (mContext == nullptr) {
        return false;
    }
    win32::PinLoadedLibraries();
    return MakeCurrent(nullptr) && LoadGlFunctions();
}

bool GlContext::MakeCurrent(SDL_Window* const window) const {
    return SDL_GL_MakeCurrent(window != nullptr ? window : mWindow, mContext) == 0;
}

int ProbeMaxTextureSize() {
    static const int probed = [] {
        // A device may be current on this thread: the probe must leave it so.
        SDL_Window* const window = SDL_GL_GetCurrentWindow();
        const SDL_GLContext context = SDL_GL_GetCurrentContext();
        int size = 0;
        {
            GlContext probe;
            if (probe.Create()) {
                gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
            }
        }
        if (context != nullptr) {
            SDL_GL_MakeCurrent(window, context);
        }
        return size;
    }();
    return probed;
}

} // namespace d3d9
