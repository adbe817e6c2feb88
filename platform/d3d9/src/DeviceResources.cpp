/*
 * Creates the device's swap chains, textures, buffers, surfaces and vertex declarations. The
 * methods share one course: send the held draw, let FailsNow clear the out pointer and take an
 * injected failure, check the arguments, then create the object and pass it to Hand. Hand alone
 * writes the result and records the call, so a refused or failed call leaves the caller a null
 * pointer and no record. The order matters: the argument checks come after the out pointer is
 * cleared, and creation comes after both.
 */
#include "Buffer.h"
#include "Device.h"
#include "Faults.h"
#include "Surface.h"
#include "SwapChain.h"
#include "Texture.h"
#include "VertexDeclaration.h"

namespace d3d9 {

namespace {

// Clears the out pointer; the injected failure of the call, if any.
template <typename T> bool FailsNow(const Call call, T** const out, HRESULT* const result) {
    // This check precedes the store below and also keeps a call without an out pointer from asking
    // for an injected failure.
    if (out == nullptr) {
        *result = D3DERR_INVALIDCALL;
        return true;
    }
    *out = nullptr;
    // The result is set for the caller only when this returns true; otherwise the callers go on
    // and ignore their hr.
    return TakeInjectedFailure(call, result);
}

// Turns a finished creation into the call's result. A null object means that creation failed, and
// the out pointer then stays null as FailsNow left it.
template <typename Interface, typename Object>
HRESULT Hand(Object* const object, Interface** const out, const char* const recorded) {
    if (object == nullptr) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    Record(recorded);
    *out = object;
    return D3D_OK;
}

} // namespace

HRESULT Device::CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* const parameters,
                                          IDirect3DSwapChain9** const swapChain) {
    SendHeldDraw();
    HRESULT hr = D3D_OK;
    if (FailsNow(Call::CreateAdditionalSwapChain, swapChain, &hr)) {
        return hr;
    }
    // The size must be given: a zero width or height is refused, not taken from the window.
    // Full-screen chains are refused too.
    if (parameters == nullptr || !parameters->Windowed || parameters->BackBufferWidth == 0 ||
        parameters->BackBufferHeight == 0) {
        return D3DERR_INVALIDCALL;
    }
    // The chosen format is written into the caller's own structure, so the caller can read back
    // what it got.
    if (parameters->BackBufferFormat == D3DFMT_UNKNOWN) {
        parameters->BackBufferFormat = D3DFMT_X8R8G8B8;
    }
    return Hand(SwapChain::Create(*this, *parameters, true), swapChain, "CreateAdditionalSwapChain");
}

HRESULT Device::CreateTexture(const UINT width, const UINT height, const UINT levels, const DWORD usage,
                              const D3DFORMAT format, const D3DPOOL pool, IDirect3DTexture9** const texture, HANDLE*) {
    SendHeldDraw();
    HRESULT hr = D3D_OK;
    if (FailsNow(Call::CreateTexture, texture, &hr)) {
        return hr;
    }
    // Render targets live in the default pool only, as Direct3D 9 demands.
    if ((usage & D3DUSAGE_RENDERTARGET) != 0 && pool != D3DPOOL_DEFAULT) {
        return D3DERR_INVALIDCALL;
    }
    // The format is judged without the depth-stencil bit, while Create still gets the usage
    // unchanged.
    if (!IsFormatAccepted(format, usage & ~D3DUSAGE_DEPTHSTENCIL)) {
        return D3DERR_INVALIDCALL;
    }
    return Hand(Texture::Create(*this, width, height, levels, usage, format, pool), texture, "CreateTexture");
}

HRESULT Device::CreateVertexBuffer(const UINT length, const DWORD usage, DWORD, const D3DPOOL pool,
                                   IDirect3DVertexBuffer9** const buffer, HANDLE*) {
    SendHeldDraw();
    HRESULT hr = D3D_OK;
    if (FailsNow(Call::CreateVertexBuffer, buffer, &hr)) {
        return hr;
    }
    if (length == 0) {
        return D3DERR_INVALIDCALL;
    }
    return Hand(VertexBuffer::Create(*this, length, usage, pool), buffer, "CreateVertexBuffer");
}

HRESULT Device::CreateIndexBuffer(const UINT length, const DWORD usage, const D3DFORMAT format, const D3DPOOL pool,
                                  IDirect3DIndexBuffer9** const buffer, HANDLE*) {
    SendHeldDraw();
    HRESULT hr = D3D_OK;
    if (FailsNow(Call::CreateIndexBuffer, buffer, &hr)) {
        return hr;
    }
    // Indices are 16 or 32 bits wide; a length of zero is refused before anything is created.
    if (length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)) {
        return D3DERR_INVALIDCALL;
    }
    return Hand(IndexBuffer::Create(*this, length, usage, format, pool), buffer, "CreateIndexBuffer");
}

HRESULT Device::CreateRenderTarget(const UINT width, const UINT height, const D3DFORMAT format,
                                   const D3DMULTISAMPLE_TYPE multiSample, DWORD, BOOL,
                                   IDirect3DSurface9** const surface, HANDLE*) {
    SendHeldDraw();
    HRESULT hr = D3D_OK;
    if (FailsNow(Call::CreateRenderTarget, surface, &hr)) {
        return hr;
    }
    // Multisampled targets are refused, so the quality argument has no use. The usage is implied
    // by the call, so the format check gets it as a constant.
    if (multiSample != D3DMULTISAMPLE_NONE || !IsFormatAccepted(format, D3DUSAGE_RENDERTARGET)) {
        return D3DERR_INVALIDCALL;
    }
    return Hand(Surface::CreateColour(*this, nullptr, width, height, format), surface, "CreateRenderTarget");
}

HRESULT Device::CreateDepthStencilSurface(const UINT width, const UINT height, const D3DFORMAT format,
                                          const D3DMULTISAMPLE_TYPE multiSample, DWORD, BOOL,
                                          IDirect3DSurface9** const surface, HANDLE*) {
    SendHeldDraw();
    HRESULT hr = D3D_OK;
    if (FailsNow(Call::CreateDepthStencilSurface, surface, &hr)) {
        return hr;
    }
    // As for render targets, but the format must be accepted for depth-stencil use: a colour
    // format that passes there can fail here.
    if (multiSample != D3DMULTISAMPLE_NONE || !IsFormatAccepted(format, D3DUSAGE_DEPTHSTENCIL)) {
        return D3DERR_INVALIDCALL;
    }
    return Hand(Surface::CreateDepthStencil(*this, width, height, format), surface, "CreateDepthStencilSurface");
}

HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* const elements,
                                        IDirect3DVertexDeclaration9** const declaration) {
    SendHeldDraw();
    HRESULT hr = D3D_OK;
    if (FailsNow(Call::CreateVertexDeclaration, declaration, &hr)) {
        return hr;
    }
    // Checked here and not left to Hand, which would report a refused element list as
    // D3DERR_OUTOFVIDEOMEMORY instead of an invalid call.
    VertexDeclaration* const created = VertexDeclaration::Create(*this, elements);
    if (created == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    return Hand(created, declaration, "CreateVertexDeclaration");
}

} // namespace d3d9
