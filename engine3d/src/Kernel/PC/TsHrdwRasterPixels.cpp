#include "TsHrdw_Device.h"
#include "TsHrdw_Error.h"
#include "TsHrdw_Raster.h"

#include "d3dx9/LoadSurface.h"

#include <cstdint>
#include <cstring>

namespace Hrdw {

// Rows are as wide as the raster's format makes them: 4 bytes a pixel for X8R8G8B8, which 24
// colour bits give, and 2 for the 16-bit formats.
bool ReadRaster(void* const pixels, const RasterId id) {
    const Raster* const r = pixels != nullptr ? GetRaster(id) : nullptr;
    if (r == nullptr) {
        return false;
    }
    TS_ASSERT(r->surf);
    if (r->surf == nullptr || (gDevice.caps.DevCaps2 & D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES) == 0) {
        return false;
    }
    IDirect3DSurface9* readable = nullptr;
    HRESULT hr = gDevice.device->CreateRenderTarget(UINT(r->width), UINT(r->height), r->colorFormat,
                                                    D3DMULTISAMPLE_NONE, 0, TRUE, &readable, nullptr);
    TS_HRDW_CHECK(hr);
    if (hr != D3D_OK) {
        return false;
    }
    hr = gDevice.device->StretchRect(r->surf, nullptr, readable, nullptr, D3DTEXF_NONE);
    TS_HRDW_CHECK(hr);
    D3DLOCKED_RECT locked = {};
    if (hr == D3D_OK) {
        hr = readable->LockRect(&locked, nullptr, D3DLOCK_READONLY);
        TS_HRDW_CHECK(hr);
    }
    if (hr != D3D_OK) {
        readable->Release();
        return false;
    }
    const std::size_t rowBytes = std::size_t(r->width) * std::size_t(GetColorFormatPixelSize(r->colorFormat));
    for (int row = 0; row < r->height; ++row) {
        std::memcpy(static_cast<std::uint8_t*>(pixels) + std::size_t(row) * rowBytes,
                    static_cast<const std::uint8_t*>(locked.pBits) + std::size_t(row) * std::size_t(locked.Pitch),
                    rowBytes);
    }
    hr = readable->UnlockRect();
    TS_HRDW_CHECK(hr);
    readable->Release();
    return hr == D3D_OK;
}

bool WriteRaster(const void* const pixels, const RasterId id) {
    const Raster* const r = pixels != nullptr ? GetRaster(id) : nullptr;
    if (r == nullptr) {
        return false;
    }
    if (!TS_CHECK(r->surf)) {
        return false;
    }
    const RECT source = {0, 0, r->width, r->height};
    const UINT pitch = UINT(r->width) * UINT(GetColorFormatPixelSize(r->colorFormat));
    const HRESULT hr = D3DXLoadSurfaceFromMemory(r->surf, nullptr, nullptr, pixels, r->colorFormat, pitch, nullptr,
                                                 &source, D3DX_FILTER_POINT, 0);
    TS_HRDW_CHECK(hr);
    return hr == D3D_OK;
}

} // namespace Hrdw
