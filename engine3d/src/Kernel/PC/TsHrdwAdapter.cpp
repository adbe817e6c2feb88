#include "TsHrdw_Device.h"
#include "TsHrdw_Error.h"

namespace Hrdw {

namespace {

// The module's factory when the device exists, else a temporary one for the call's length.
class FactoryUse {
public:
    FactoryUse() : mFactory(gDevice.d3d), mTemporary(gDevice.d3d == nullptr) {
        if (mTemporary) {
            mFactory = Direct3DCreate9(D3D_SDK_VERSION);
        }
    }
    ~FactoryUse() {
        if (mTemporary && mFactory != nullptr) {
            mFactory->Release();
        }
    }
    FactoryUse(const FactoryUse&) = delete;
    FactoryUse& operator=(const FactoryUse&) = delete;

    IDirect3D9* Get() const { return mFactory; }
    bool IsTemporary() const { return mTemporary; }

private:
    IDirect3D9* mFactory;
    const bool mTemporary;
};

constexpr DWORD kFullBlendCaps = D3DPBLENDCAPS_ZERO | D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_SRCCOLOR |
                                 D3DPBLENDCAPS_INVSRCCOLOR | D3DPBLENDCAPS_SRCALPHA | D3DPBLENDCAPS_INVSRCALPHA |
                                 D3DPBLENDCAPS_DESTALPHA | D3DPBLENDCAPS_INVDESTALPHA | D3DPBLENDCAPS_DESTCOLOR |
                                 D3DPBLENDCAPS_INVDESTCOLOR | D3DPBLENDCAPS_BLENDFACTOR;
// Any stencil operation but invert, or two-sided stencil.
constexpr DWORD kStencilCaps = 0xDF | D3DSTENCILCAPS_TWOSIDED;

RunningMode Classify(const D3DCAPS9& caps) {
    if ((caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) == 0 || (caps.DevCaps & D3DDEVCAPS_HWRASTERIZATION) == 0 ||
        (caps.ZCmpCaps & D3DPCMPCAPS_LESSEQUAL) == 0) {
        return 0;
    }
    if (caps.MaxStreams < 4 || caps.PixelShaderVersion < D3DPS_VERSION(2, 0)) {
        return 1;
    }
    if ((caps.SrcBlendCaps & kFullBlendCaps) != kFullBlendCaps || (caps.AlphaCmpCaps & D3DPCMPCAPS_LESSEQUAL) == 0 ||
        (caps.StencilCaps & kStencilCaps) == 0 || caps.MaxSimultaneousTextures < 2) {
        return 2;
    }
    return caps.NumSimultaneousRTs >= 2 ? 3 : 2;
}

// The size's distance from the request, squared.
int Distance(const int modeWidth, const int modeHeight, const int width, const int height) {
    return (modeWidth - width) * (modeWidth - width) + (modeHeight - height) * (modeHeight - height);
}

} // namespace

unsigned GetAdapterCount() {
    const FactoryUse factory;
    return factory.Get() != nullptr ? factory.Get()->GetAdapterCount() : 0;
}

RunningMode GetRunningMode(const unsigned adapter) {
    const FactoryUse factory;
    IDirect3D9* const d3d = factory.Get();
    if (d3d == nullptr) {
        return -1;
    }
    D3DCAPS9 caps = {};
    const UINT ordinal = factory.IsTemporary() ? (adapter < d3d->GetAdapterCount() ? adapter : 0) : gDevice.adapter;
    const D3DDEVTYPE type = factory.IsTemporary() ? D3DDEVTYPE_HAL : gDevice.deviceType;
    if (FAILED(d3d->GetDeviceCaps(ordinal, type, &caps))) {
        return -1;
    }
    return Classify(caps);
}

const char* GetRunningModeName(const int mode) {
    static const char* const kNames[] = {"unknow", "none", "TNL", "limited", "full"};
    return mode >= -1 && mode <= 3 ? kNames[mode + 1] : kNames[0];
}

bool ProbeFullscreen(const unsigned adapter, const int width, const int height) {
    const FactoryUse factory;
    IDirect3D9* const d3d = factory.Get();
    if (d3d == nullptr) {
        return false;
    }
    const UINT count = d3d->GetAdapterModeCount(adapter, D3DFMT_X8R8G8B8);
    for (UINT i = 0; i < count; ++i) {
        D3DDISPLAYMODE mode = {};
        const HRESULT hr = d3d->EnumAdapterModes(adapter, D3DFMT_X8R8G8B8, i, &mode);
        TS_HRDW_CHECK_SUCCEEDED(hr);
        if (SUCCEEDED(hr) && mode.Width == UINT(width) && mode.Height == UINT(height) && mode.RefreshRate == 60) {
            return true;
        }
    }
    return false;
}

bool FindBestFullscreen(const unsigned adapter, const int width, const int height, int* const outWidth,
                        int* const outHeight) {
    int bestWidth = 0;
    int bestHeight = 0;
    bool found = false;
    const FactoryUse factory;
    IDirect3D9* const d3d = factory.Get();
    const UINT count = d3d != nullptr ? d3d->GetAdapterModeCount(adapter, D3DFMT_X8R8G8B8) : 0;
    for (UINT i = 0; i < count; ++i) {
        D3DDISPLAYMODE mode = {};
        const HRESULT hr = d3d->EnumAdapterModes(adapter, D3DFMT_X8R8G8B8, i, &mode);
        TS_HRDW_CHECK_SUCCEEDED(hr);
        if (FAILED(hr) || mode.Format != D3DFMT_X8R8G8B8 || (mode.RefreshRate != 60 && mode.RefreshRate != 0)) {
            continue;
        }
        const int modeWidth = static_cast<int>(mode.Width);
        const int modeHeight = static_cast<int>(mode.Height);
        // Only a closer mode replaces the best. Replacing a best larger than the request by any
        // later mode, whatever its size, would end on the last mode listed: for 640 x 480 among
        // 800 x 600 and 1024 x 768, the farther one.
        if (Distance(modeWidth, modeHeight, width, height) < Distance(bestWidth, bestHeight, width, height)) {
            bestWidth = modeWidth;
            bestHeight = modeHeight;
            found = true;
        }
    }
    if (outWidth != nullptr) {
        *outWidth = bestWidth;
    }
    if (outHeight != nullptr) {
        *outHeight = bestHeight;
    }
    return found;
}

} // namespace Hrdw
