#include "Device.h"
#include "Faults.h"
#include "Surface.h"
#include "SwapChain.h"
#include "win32/SdlWindow.h"

#include <SDL2/SDL.h>

namespace d3d9 {

HRESULT Device::Present(const RECT* const sourceRect, const RECT* const destRect, const HWND destWindow,
                        const RGNDATA* const dirtyRegion) {
    return mSwapChain->Present(sourceRect, destRect, destWindow, dirtyRegion, 0);
}

HRESULT Device::PresentSurface(const Surface& backBuffer, const HWND window, const UINT interval) {
    SendHeldDraw();
    Record("Present");
    HRESULT injected = D3D_OK;
    if (TakeInjectedFailure(Call::Present, &injected)) {
        return injected;
    }
    if (InjectedCooperativeLevel() != D3D_OK) {
        return D3DERR_DEVICELOST;
    }
    mPassFlush.AtPresent();
    // A window of another kind (the desktop) shows nothing.
    SDL_Window* const sdlWindow = win32::GetSdlWindow(window);
    if (sdlWindow == nullptr) {
        return D3D_OK;
    }
    if (!mContext.MakeCurrent(sdlWindow)) {
        return D3DERR_DRIVERINTERNALERROR;
    }
    SDL_GL_SetSwapInterval(interval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(sdlWindow, &width, &height);
    const GLint sourceWidth = static_cast<GLint>(backBuffer.Desc().Width);
    const GLint sourceHeight = static_cast<GLint>(backBuffer.Desc().Height);
    // A copy into the back buffer still pending shows its source, unchanged since.
    const Surface* const shown = mPendingCopy.dest == &backBuffer ? mPendingCopy.source : &backBuffer;
    SettleClear(*shown);
    mFramebuffers.BindRead(mGl, {{shown, nullptr}, nullptr});
    mGl.BindDrawFramebuffer(0);
    // The window's framebuffer: the frame's last scene ends.
    mScenes.Ended();
    mScenes.Work(0);
    mGl.Enable(GL_SCISSOR_TEST, false);
    mGl.SetColorMask(true, true, true, true);
    // The window's framebuffer has its bottom row first.
    const bool stretched = sourceWidth != width || sourceHeight != height;
    gl.BlitFramebuffer(0, 0, sourceWidth, sourceHeight, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                       stretched ? GL_LINEAR : GL_NEAREST);
    {
        const DriverTime timed;
        SDL_GL_SwapWindow(sdlWindow);
    }
    mScenes.Presented();
    // Back on the device's own window, so that a window closed later cannot take the context.
    return mContext.MakeCurrent(nullptr) ? D3D_OK : D3DERR_DRIVERINTERNALERROR;
}

} // namespace d3d9
