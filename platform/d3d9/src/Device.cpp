#include "Device.h"
#include "RegisterSlots.h"

#include "AttributeLocations.h"
#include "Buffer.h"
#include "Factory.h"
#include "Faults.h"
#include "Formats.h"
#include "Surface.h"
#include "SwapChain.h"
#include "Texture.h"
#include "VertexDeclaration.h"
#include "win32/SdlWindow.h"

#include <SDL2/SDL.h>

#include <memory>

namespace d3d9 {

namespace {

// The window a swap chain of these parameters shows its frames in.
HWND PresentWindow(const D3DPRESENT_PARAMETERS& parameters, const HWND focusWindow) {
    return parameters.hDeviceWindow != nullptr ? parameters.hDeviceWindow : focusWindow;
}

} // namespace

Device::Device(Factory& factory, const UINT adapter, const HWND focusWindow)
    : mFactory(factory), mAdapter(adapter), mFocusWindow(focusWindow) {
    mFactory.AddRef();
}

HRESULT Device::Create(Factory& factory, const UINT adapter, const HWND focusWindow, DWORD,
                       D3DPRESENT_PARAMETERS& parameters, IDirect3DDevice9** const device) {
    std::unique_ptr<Device> created(new Device(factory, adapter, focusWindow));
    const HRESULT hr = created->Initialise(parameters);
    if (FAILED(hr)) {
        return hr;
    }
    *device = created.release();
    return D3D_OK;
}

HRESULT Device::Initialise(D3DPRESENT_PARAMETERS& parameters) {
    if (!mContext.Create() || !mFixedFunction.Create()) {
        return D3DERR_NOTAVAILABLE;
    }
    mMirrorOnce = SDL_GL_ExtensionSupported("GL_ARB_texture_mirror_clamp_to_edge") == SDL_TRUE ||
                  SDL_GL_ExtensionSupported("GL_EXT_texture_mirror_clamp") == SDL_TRUE ||
                  SDL_GL_ExtensionSupported("GL_ATI_texture_mirror_once") == SDL_TRUE;
    // Buffer uploads use GL_COPY_WRITE_BUFFER; GL_COPY_READ_BUFFER is free for the pixel registers.
    // The vertex registers come last, keeping GL_UNIFORM_BUFFER.
    mRegisterRing.Create(kVertexRegisterBinding, mScenes);
    mPixelRegisters.Create(kPixelRegisterBinding, GL_COPY_READ_BUFFER, kPixelFloatRegisters, 1, true);
    mVertexRegisters.Create(kVertexRegisterBinding, GL_UNIFORM_BUFFER, kVertexFloatRegisters,
                            kSlotWindowRegisters / kVertexFloatRegisters, false);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // What a program reads from a location that the declaration does not feed: Direct3D's white
    // for colours, (0, 0, 0, 1) for the rest.
    for (int location = 0; location < kAttributeLocations; ++location) {
        const bool colour = location == AttributeLocation(D3DDECLUSAGE_COLOR, 0) ||
                            location == AttributeLocation(D3DDECLUSAGE_COLOR, 1);
        gl.VertexAttrib4f(static_cast<GLuint>(location), colour ? 1.0f : 0.0f, colour ? 1.0f : 0.0f,
                          colour ? 1.0f : 0.0f, 1.0f);
    }
    return ApplyPresentation(parameters);
}

Device::~Device() {
    SetFullscreen(false, mSwapChain != nullptr ? mSwapChain->Parameters() : D3DPRESENT_PARAMETERS{});
    delete mSwapChain;
    mPipeline = {};
    mPrograms.Destroy();
    mFixedFunction.Destroy();
    mVertexRegisters.Destroy();
    mPixelRegisters.Destroy();
    mRegisterRing.Destroy();
    mScenes.Destroy();
    mFramebuffers.Destroy(mGl);
    mVertexArrays.Clear(mGl);
    mArenas.Destroy(mGl);
    mSamplers.Destroy();
    mContext.Destroy();
    mFactory.Release();
}

HRESULT Device::ApplyPresentation(D3DPRESENT_PARAMETERS& parameters) {
    const HWND window = PresentWindow(parameters, mFocusWindow);
    if (parameters.Windowed && (parameters.BackBufferWidth == 0 || parameters.BackBufferHeight == 0)) {
        SDL_Window* const sdlWindow = win32::GetSdlWindow(window);
        if (sdlWindow == nullptr) {
            return D3DERR_INVALIDCALL;
        }
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(sdlWindow, &width, &height);
        parameters.BackBufferWidth = parameters.BackBufferWidth != 0 ? parameters.BackBufferWidth : UINT(width);
        parameters.BackBufferHeight = parameters.BackBufferHeight != 0 ? parameters.BackBufferHeight : UINT(height);
    }
    if (parameters.Windowed && parameters.BackBufferFormat == D3DFMT_UNKNOWN) {
        parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    }
    if (parameters.BackBufferCount == 0) {
        parameters.BackBufferCount = 1;
    }
    if (!IsFormatAccepted(parameters.BackBufferFormat, D3DUSAGE_RENDERTARGET)) {
        return D3DERR_INVALIDCALL;
    }
    SwapChain* const swapChain = SwapChain::Create(*this, parameters, false);
    if (swapChain == nullptr) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    delete mSwapChain;
    mSwapChain = swapChain;
    SetFullscreen(!parameters.Windowed, parameters);
    SetDefaultPipeline();
    return D3D_OK;
}

void Device::SetDefaultPipeline() {
    mPipeline = {};
    mStrideFit = StrideFit::Unknown;
    DWORD* const rs = mPipeline.renderStates;
    rs[D3DRS_ZENABLE] = D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILMASK] = 0xFFFFFFFF;
    rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
    rs[D3DRS_CLIPPING] = TRUE;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    rs[D3DRS_BLENDFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_POINTSIZE] = 0x3F800000; // 1.0f
    rs[D3DRS_COLORWRITEENABLE1] = 0xF;
    rs[D3DRS_COLORWRITEENABLE2] = 0xF;
    rs[D3DRS_COLORWRITEENABLE3] = 0xF;
    rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
    for (int stage = 0; stage < kStages; ++stage) {
        DWORD* const tss = mPipeline.stageStates[stage];
        tss[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        tss[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        tss[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        tss[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        tss[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        tss[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        DWORD* const samp = mPipeline.samplerStates[stage];
        samp[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        samp[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        samp[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        samp[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        samp[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    }
    IDirect3DSurface9* backBuffer = nullptr;
    mSwapChain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    SetRenderTarget(0, backBuffer);
    backBuffer->Release();
    mVertexArrays.Clear(mGl);
    mSamplersDirty = (1u << kStages) - 1;
}

void Device::SetFullscreen(const bool fullscreen, const D3DPRESENT_PARAMETERS& parameters) {
    if (fullscreen == mFullscreen) {
        return;
    }
    SDL_Window* const window = win32::GetSdlWindow(PresentWindow(parameters, mFocusWindow));
    mFullscreen = fullscreen;
    if (window == nullptr) {
        return;
    }
    if (fullscreen) {
        SDL_DisplayMode mode = {};
        SDL_GetDesktopDisplayMode(static_cast<int>(mAdapter), &mode);
        mode.w = static_cast<int>(parameters.BackBufferWidth);
        mode.h = static_cast<int>(parameters.BackBufferHeight);
        mode.refresh_rate = static_cast<int>(parameters.FullScreen_RefreshRateInHz);
        SDL_SetWindowDisplayMode(window, &mode);
    }
    SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN : 0);
}

HRESULT Device::TestCooperativeLevel() {
    return InjectedCooperativeLevel();
}

HRESULT Device::Reset(D3DPRESENT_PARAMETERS* const parameters) {
    SendHeldDraw();
    Record("Reset");
    HRESULT injected = D3D_OK;
    if (TakeInjectedFailure(Call::Reset, &injected)) {
        return injected;
    }
    if (parameters == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    if (InjectedCooperativeLevel() == D3DERR_DEVICELOST) {
        return D3DERR_DEVICELOST;
    }
    if (mResetBlockers > 0 || mSwapChain->References() > 0) {
        return D3DERR_INVALIDCALL;
    }
    mPendingClears.DropAll();
    const HRESULT hr = ApplyPresentation(*parameters);
    if (SUCCEEDED(hr)) {
        OnSuccessfulReset();
    }
    return hr;
}

BOOL Device::ShowCursor(const BOOL show) {
    // The device's own cursor has no image, so it is never seen; only its flag is kept.
    const BOOL previous = mCursorShown;
    mCursorShown = show;
    return previous;
}

HRESULT Device::BeginScene() {
    if (mInScene) {
        return D3DERR_INVALIDCALL;
    }
    mInScene = true;
    return D3D_OK;
}

HRESULT Device::EndScene() {
    SendHeldDraw();
    if (!mInScene) {
        return D3DERR_INVALIDCALL;
    }
    mInScene = false;
    return D3D_OK;
}

void Device::AttachObject(const bool blocksReset) {
    AddRef();
    mResetBlockers += blocksReset ? 1 : 0;
}

void Device::DetachObject(const bool blocksReset) {
    mResetBlockers -= blocksReset ? 1 : 0;
    Release();
}

void Device::OnSurfaceDestroyed(const Surface& surface) {
    SendHeldDraw();
    if (mPendingCopy.dest == &surface) {
        mPendingCopy = {};
    }
    SettleCopy(surface);
    mPendingClears.Drop(surface);
    for (Surface*& target : mPipeline.renderTargets) {
        if (target == &surface) {
            target = nullptr;
        }
    }
    if (mPipeline.depthStencil == &surface) {
        mPipeline.depthStencil = nullptr;
    }
    // A framebuffer would keep the deleted storage alive.
    mFramebuffers.Forget(mGl, surface);
}

void Device::OnTextureDestroyed(const Texture& texture) {
    SendHeldDraw();
    for (Texture*& bound : mPipeline.textures) {
        if (bound == &texture) {
            bound = nullptr;
        }
    }
}

void Device::OnVertexBufferDestroyed(const VertexBuffer& buffer) {
    SendHeldDraw();
    for (Stream& stream : mPipeline.streams) {
        if (stream.buffer == &buffer) {
            stream = {};
        }
    }
    // An arena stays, with the arrays that read it.
    if (buffer.Storage().Alone()) {
        mVertexArrays.Forget(mGl, buffer.Storage().Placed().name);
    }
}

void Device::OnIndexBufferDestroyed(const IndexBuffer& buffer) {
    SendHeldDraw();
    if (mPipeline.indices == &buffer) {
        mPipeline.indices = nullptr;
    }
    if (buffer.Storage().Alone()) {
        mVertexArrays.ForgetIndices(buffer.Storage().Placed().name);
    }
}

void Device::OnDeclarationDestroyed(const VertexDeclaration& declaration) {
    SendHeldDraw();
    if (mPipeline.declaration == &declaration) {
        mPipeline.declaration = nullptr;
    }
    mVertexArrays.Forget(mGl, declaration);
}

} // namespace d3d9
