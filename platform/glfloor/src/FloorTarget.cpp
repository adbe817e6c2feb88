/*
 * Gives a floor its own GL context and an offscreen framebuffer, so that it renders without
 * touching the context its caller uses. Create must succeed before the rest; a frame then goes
 * Bind, draw, Present, and ReadPixels can fetch it afterwards. Callers wrap such work in a
 * KeepCurrent, whose destructor hands the earlier context back on whichever path the scope ends.
 */
#include "FloorTarget.h"

#include "src/GlFunctions.h"

#include <SDL2/SDL.h>

#include <cstdio>

using d3d9::gl;

namespace {

SDL_Window* Sdl(void* const window) {
    return static_cast<SDL_Window*>(window);
}

} // namespace

// The context goes before the window it was made for; either may be null after a failed Create.
FloorTarget::~FloorTarget() {
    if (mContext != nullptr) {
        SDL_GL_DeleteContext(mContext);
    }
    if (mWindow != nullptr) {
        SDL_DestroyWindow(Sdl(mWindow));
    }
}

bool FloorTarget::Create(const int width, const int height) {
    // SDL reads these attributes when it makes the window and the context, so they come first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    mWindow = SDL_CreateWindow("gl floor", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    mContext = mWindow != nullptr ? SDL_GL_CreateContext(Sdl(mWindow)) : nullptr;
    if (mContext == nullptr) {
        std::fprintf(stderr, "gl floor: no window or GL 3.3 context: %s\n", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(Sdl(mWindow), mContext);
    // Swaps do not wait for the display's refresh, which would otherwise cap the frame rate.
    SDL_GL_SetSwapInterval(0);
    // Without a device, nothing has filled the counted table yet.
    if (gl.Clear == nullptr && !d3d9::LoadGlFunctions()) {
        std::fprintf(stderr, "gl floor: a GL function is missing\n");
        return false;
    }
    mWidth = width;
    mHeight = height;

    gl.GenTextures(1, &mColour);
    gl.BindTexture(GL_TEXTURE_2D, mColour);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default filter wants mipmaps, and this texture has only level 0.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.GenRenderbuffers(1, &mDepthStencil);
    gl.BindRenderbuffer(GL_RENDERBUFFER, mDepthStencil);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    gl.GenFramebuffers(1, &mFramebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mColour, 0);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mDepthStencil);
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "gl floor: the target cannot be made\n");
        return false;
    }
    return true;
}

void FloorTarget::Bind() const {
    gl.BindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
}

void FloorTarget::Present() const {
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, mFramebuffer);
    // The window stays bound for drawing after this, so the next frame has to call Bind first.
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Destination rows run from mHeight down to 0, so framebuffer row 0 lands at the window's top.
    gl.BlitFramebuffer(0, 0, mWidth, mHeight, 0, mHeight, mWidth, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    SDL_GL_SwapWindow(Sdl(mWindow));
}

std::vector<std::uint32_t> FloorTarget::ReadPixels() const {
    std::vector<std::uint32_t> pixels(std::size_t(mWidth) * std::size_t(mHeight));
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, mFramebuffer);
    gl.ReadPixels(0, 0, mWidth, mHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void FloorTarget::MakeCurrent() const {
    SDL_GL_MakeCurrent(Sdl(mWindow), mContext);
}

// Both are null when no context was current, and the destructor then leaves none current.
FloorTarget::KeepCurrent::KeepCurrent() : mWindow(SDL_GL_GetCurrentWindow()), mContext(SDL_GL_GetCurrentContext()) {}

FloorTarget::KeepCurrent::~KeepCurrent() {
    SDL_GL_MakeCurrent(Sdl(mWindow), mContext);
}
