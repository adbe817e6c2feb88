#include "TsHrdw_Device.h"
#include "TsHrdw_Error.h"
#include "TsHrdw_Layers.h"
#include "TsHrdw_Raster.h"

namespace Hrdw {

namespace {

void SetStageState(const DWORD stage, const D3DTEXTURESTAGESTATETYPE state, const DWORD value) {
    const HRESULT hr = gDevice.device->SetTextureStageState(stage, state, value);
    TS_HRDW_CHECK(hr);
}

void SetSamplerState(const DWORD sampler, const D3DSAMPLERSTATETYPE state, const DWORD value) {
    const HRESULT hr = gDevice.device->SetSamplerState(sampler, state, value);
    TS_HRDW_CHECK(hr);
}

void SetRenderState(const D3DRENDERSTATETYPE state, const DWORD value) {
    const HRESULT hr = gDevice.device->SetRenderState(state, value);
    TS_HRDW_CHECK(hr);
}

void SetNoTexture(const DWORD stage) {
    const HRESULT hr = gDevice.device->SetTexture(stage, nullptr);
    TS_HRDW_CHECK(hr);
}

HRESULT Present() {
    if (gDevice.fullscreen) {
        return gDevice.device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    IDirect3DSwapChain9* const swapChain = Hrdw_GetCurTargetSwapChain();
    return swapChain != nullptr ? swapChain->Present(nullptr, nullptr, nullptr, nullptr, 0) : D3DERR_INVALIDCALL;
}

// Same size and the same bits a pixel (the two 32-bit formats differ only in an alpha the
// screen ignores), from a texture surface the device can copy from.
bool IsPixelCopy(const Raster& source, IDirect3DSurface9* const back) {
    D3DSURFACE_DESC desc = {};
    if (source.surf == nullptr || (gDevice.caps.DevCaps2 & D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES) == 0 ||
        FAILED(back->GetDesc(&desc))) {
        return false;
    }
    const bool sameFormat = desc.Format == source.colorFormat || (GetColorFormatPixelSize(desc.Format) == 4 &&
                                                                  GetColorFormatPixelSize(source.colorFormat) == 4);
    return sameFormat && desc.Width == UINT(source.width) && desc.Height == UINT(source.height);
}

} // namespace

bool BeginScene() {
    TS_ASSERT(!gDevice.beginFrame);
    gDevice.beginFrame = true;
    const HRESULT hr = gDevice.device->BeginScene();
    TS_HRDW_CHECK(hr);
    return true;
}

bool EndScene() {
    TS_ASSERT(gDevice.beginFrame);
    gDevice.beginFrame = false;
    gDevice.device->EndScene();
    if (!gDevice.fullscreen && Hrdw_GetCurTargetSwapChain() == nullptr) {
        return false;
    }
    const HRESULT hr = Present();
    if (hr == D3DERR_DEVICELOST) {
        gDevice.state = DEVICE_LOST;
        return false;
    }
    // Any other failure is worth a line: a frame was not shown.
    if (FAILED(hr)) {
        LogD3DError(hr);
    }
    return SUCCEEDED(hr);
}

void SetViewPort(const unsigned x, const unsigned y, const unsigned width, const unsigned height, const float minZ,
                 const float maxZ) {
    const D3DVIEWPORT9 viewport = {x, y, width, height, minZ, maxZ};
    const HRESULT hr = gDevice.device->SetViewport(&viewport);
    TS_HRDW_CHECK(hr);
}

void ClearRaster(const std::uint8_t flags, const std::uint32_t color, const float z) {
    DWORD mask = 0;
    mask |= (flags & CLEAR_STENCIL) != 0 ? D3DCLEAR_STENCIL : 0;
    mask |= (flags & CLEAR_COLOR) != 0 ? D3DCLEAR_TARGET : 0;
    mask |= (flags & CLEAR_DEPTH) != 0 ? D3DCLEAR_ZBUFFER : 0;
    const HRESULT hr = gDevice.device->Clear(0, nullptr, mask, color, z, 0);
    TS_HRDW_CHECK(hr);
}

void SetDefaultStates() {
    Hrdw_ForgetVertexDeclaration();
    if (kHrdwLayers.bindNullPrograms != nullptr) {
        kHrdwLayers.bindNullPrograms();
    }
    SetNoTexture(0);
    SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    SetStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    SetStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    SetStageState(0, D3DTSS_COLORARG2, D3DTA_TEXTURE);
    SetStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    SetStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    SetStageState(0, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
    SetNoTexture(1);
    SetStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    SetStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    SetRenderState(D3DRS_COLORVERTEX, TRUE);
    SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    SetRenderState(D3DRS_STENCILENABLE, FALSE);
}

bool CopyBackToFront() {
    if (kHrdwLayers.frameRaster == nullptr || kHrdwLayers.setCopyStates == nullptr ||
        kHrdwLayers.drawCopyQuad == nullptr) {
        return false;
    }
    kHrdwLayers.setCopyStates();
    // The half-texel offset is the source's, the raster that is drawn.
    const RasterId source = kHrdwLayers.frameRaster();
    const Raster* const r = GetRaster(source);
    if (r == nullptr || r->tex == nullptr) {
        return false;
    }
    const float offset[2] = {0.5f / float(unsigned(r->width)), 0.5f / float(unsigned(r->height))};
    SetSource(source, 0, false);
    IDirect3DSurface9* const back = Hrdw_GetCurTargetBackBuffer();
    if (back == nullptr) {
        return false;
    }
    HRESULT hr = gDevice.device->SetRenderTarget(0, back);
    TS_HRDW_CHECK(hr);
    if (StoredRunningMode() == 3) {
        hr = gDevice.device->SetRenderTarget(1, nullptr);
        TS_HRDW_CHECK(hr);
    }
    hr = gDevice.device->SetDepthStencilSurface(nullptr);
    TS_HRDW_CHECK(hr);
    if (IsPixelCopy(*r, back)) {
        // The point-sampled quad would land every texel on its own pixel: the device's copy gives
        // the same picture without shading every pixel.
        hr = gDevice.device->StretchRect(r->surf, nullptr, back, nullptr, D3DTEXF_POINT);
        TS_HRDW_CHECK(hr);
        return hr == D3D_OK;
    }
    kHrdwLayers.drawCopyQuad(offset);
    return true;
}

} // namespace Hrdw
