#include "TsHrdw_Device.h"
#include "TsHrdw_Error.h"
#include "TsHrdw_Raster.h"

#include "core/TsCore_STL_I.h"

namespace Hrdw {

namespace {

ts::sysvector<Raster> raster{ts::mem::ALLOC_FLAGS_2};
RasterId gCurrentRaster = -1;

template <typename T> void SafeRelease(T*& object) {
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

void ReleaseRasterObjects(Raster& r) {
    SafeRelease(r.tex);
    SafeRelease(r.surf);
    SafeRelease(r.depth);
    SafeRelease(r.depthTex);
    SafeRelease(r.depthSurf);
}

bool CreateColorTarget(const int width, const int height, const D3DFORMAT format, IDirect3DTexture9** const texture,
                       IDirect3DSurface9** const surface) {
    HRESULT hr = gDevice.device->CreateTexture(UINT(width), UINT(height), 1, D3DUSAGE_RENDERTARGET, format,
                                               D3DPOOL_DEFAULT, texture, nullptr);
    TS_HRDW_CHECK(hr);
    if (hr != D3D_OK) {
        return false;
    }
    hr = (*texture)->GetSurfaceLevel(0, surface);
    TS_HRDW_CHECK(hr);
    return hr == D3D_OK;
}

// The five objects of a raster, all or none; the depth outputs may be null when not wanted.
bool CreateRasterBase(const int inW, const int inH, const D3DFORMAT colorFormat, const D3DFORMAT inDepthFmt,
                      Raster& outRaster, const bool second) {
    TS_ASSERT(inW > 0);
    TS_ASSERT(inH > 0);
    if (inW <= 0 || inH <= 0) {
        return false;
    }
    Raster made = {};
    bool created = CreateColorTarget(inW, inH, colorFormat, &made.tex, &made.surf);
    if (created && inDepthFmt != D3DFMT_UNKNOWN) {
        const HRESULT hr = gDevice.device->CreateDepthStencilSurface(
            UINT(inW), UINT(inH), inDepthFmt, D3DMULTISAMPLE_NONE, 0, TRUE, &made.depth, nullptr);
        TS_HRDW_CHECK(hr);
        created = hr == D3D_OK;
        if (created && second) {
            created = CreateColorTarget(inW, inH, colorFormat, &made.depthTex, &made.depthSurf);
        }
    }
    if (!created) {
        ReleaseRasterObjects(made);
        return false;
    }
    outRaster.tex = made.tex;
    outRaster.surf = made.surf;
    outRaster.depth = made.depth;
    outRaster.depthTex = made.depthTex;
    outRaster.depthSurf = made.depthSurf;
    return true;
}

bool IsFullMode() {
    return StoredRunningMode() == 3;
}

void SetRenderTarget(const DWORD index, IDirect3DSurface9* const surface) {
    const HRESULT hr = gDevice.device->SetRenderTarget(index, surface);
    TS_HRDW_CHECK(hr);
}

} // namespace

Raster* GetRaster(const RasterId inId) {
    TS_ASSERT(inId >= 0);
    TS_ASSERT(unsigned(inId) < raster.size());
    if (inId < 0 || unsigned(inId) >= raster.size()) {
        return nullptr;
    }
    TS_ASSERT(raster[unsigned(inId)].inused);
    return raster[unsigned(inId)].inused != 0 ? &raster[unsigned(inId)] : nullptr;
}

RasterId CreateRaster(const int width, const int height, const int colorBits, const int inDepthBPP, const bool second) {
    if (colorBits == 0) {
        return -1;
    }
    const D3DFORMAT colorFmt = GetRasterColorFormat(colorBits);
    // A bit count without a format fails here, not inside the device.
    if (!TS_CHECK(colorFmt != D3DFMT_UNKNOWN)) {
        return -1;
    }
    const D3DFORMAT depthFmt = inDepthBPP != 0 ? ChooseDepthFormat(inDepthBPP, colorFmt) : D3DFMT_UNKNOWN;
    if (!TS_CHECK(!inDepthBPP || depthFmt != D3DFMT_UNKNOWN)) {
        return -1;
    }
    const bool hasSecond = second && depthFmt != D3DFMT_UNKNOWN;
    Raster made = {1,       width,   height,  colorFmt, colorBits, depthFmt, std::uint8_t(hasSecond ? 1 : 0),
                   nullptr, nullptr, nullptr, nullptr,  nullptr};
    if (!CreateRasterBase(width, height, colorFmt, depthFmt, made, hasSecond)) {
        return -1;
    }
    for (unsigned id = 0; id < raster.size(); ++id) {
        if (raster[id].inused == 0) {
            raster[id] = made;
            return RasterId(id);
        }
    }
    raster.push_back(made);
    return RasterId(raster.size() - 1);
}

bool ReleaseRaster(const RasterId id) {
    Raster* const r = GetRaster(id);
    if (r == nullptr) {
        return false;
    }
    ReleaseRasterObjects(*r);
    *r = {};
    if (gCurrentRaster == id) {
        gCurrentRaster = -1;
    }
    return true;
}

bool ResizeRaster(const RasterId id, const int width, const int height) {
    Raster* const r = GetRaster(id);
    if (r == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    if (r->width == width && r->height == height) {
        return true;
    }
    Raster resized = *r;
    if (!CreateRasterBase(width, height, r->colorFormat, r->depthFormat, resized, r->hasSecond != 0)) {
        return false;
    }
    ReleaseRasterObjects(*r);
    resized.width = width;
    resized.height = height;
    *r = resized;
    return true;
}

RasterId GetCurRaster() {
    return gCurrentRaster;
}

int GetRasterWidth(const RasterId id) {
    const Raster* const r = GetRaster(id);
    return r != nullptr ? r->width : 0;
}

int GetRasterHeight(const RasterId id) {
    const Raster* const r = GetRaster(id);
    return r != nullptr ? r->height : 0;
}

void GetRasterDepthInfo(const RasterId id, int* const colorBits, int* const depthBits, int* const stencilBits) {
    const Raster* const r = GetRaster(id);
    if (r == nullptr) {
        return;
    }
    if (colorBits != nullptr) {
        *colorBits = r->colorBits;
    }
    GetDepthFormatBits(r->depthFormat, depthBits, stencilBits);
}

bool SetSource(const RasterId id, const int stage, const bool second) {
    const Raster* const r = GetRaster(id);
    if (r == nullptr) {
        return false;
    }
    if (second) {
        TS_ASSERT(r->depthTex);
    } else {
        TS_ASSERT(r->tex);
    }
    IDirect3DTexture9* const texture = second ? r->depthTex : r->tex;
    if (texture == nullptr) {
        return false;
    }
    const HRESULT hr = gDevice.device->SetTexture(DWORD(stage), texture);
    TS_HRDW_CHECK(hr);
    return true;
}

bool SetRaster(const RasterId id, const bool withSecond, const bool secondOnly) {
    const Raster* const r = GetRaster(id);
    if (r == nullptr) {
        return false;
    }
    if (!TS_CHECK(r->surf)) {
        return false;
    }
    const bool full = IsFullMode();
    const bool hasSecond = r->depthSurf != nullptr;
    if (secondOnly && hasSecond) {
        if (full) {
            SetRenderTarget(1, nullptr);
        }
    } else {
        SetRenderTarget(0, r->surf);
    }
    const HRESULT hr = gDevice.device->SetDepthStencilSurface(r->depth);
    TS_HRDW_CHECK(hr);
    if (full) {
        if (withSecond && hasSecond) {
            SetRenderTarget(secondOnly ? 0 : 1, r->depthSurf);
        } else {
            SetRenderTarget(1, nullptr);
            // The colour surface is bound, but the second surface alone was asked for: the raster is not current.
            if (secondOnly) {
                return false;
            }
        }
    }
    gCurrentRaster = id;
    return !secondOnly || full;
}

} // namespace Hrdw

void Hrdw_InitRasters() {
    Hrdw::raster.free();
    Hrdw::gCurrentRaster = -1;
}

void Hrdw_ShutRasters() {
    for (Hrdw::Raster& r : Hrdw::raster) {
        Hrdw::ReleaseRasterObjects(r);
    }
    Hrdw::raster.free();
    Hrdw::gCurrentRaster = -1;
}

void Hrdw_ReleaseRastersForReset() {
    for (Hrdw::Raster& r : Hrdw::raster) {
        Hrdw::ReleaseRasterObjects(r);
    }
}

bool Hrdw_RestoreRastersAfterReset() {
    bool restored = true;
    for (Hrdw::Raster& r : Hrdw::raster) {
        if (r.inused != 0) {
            restored = Hrdw::CreateRasterBase(r.width, r.height, r.colorFormat, r.depthFormat, r, r.hasSecond != 0) &&
                       restored;
        }
    }
    return restored;
}
