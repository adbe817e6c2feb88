#include "TsHrdw_Device.h"
#include "TsHrdw_Error.h"
#include "TsHrdw_Layers.h"
#include "TsHrdw_Shader.h"

#include "core/TsCore_Param.h"
#include "core/TsLibC_Printf.h"
#include "win32/Debug.h"
#include "win32/DesktopWindow.h"

#include <cstdio>

namespace Hrdw {

DeviceModule gDevice = {};

namespace {

constexpr int kTextureStages = 8;

// Releases the factory (and a device, should there be one) and leaves the state at none, so that
// a failed start leaves nothing for the next update to trip on.
bool FailInit() {
    if (gDevice.device != nullptr) {
        gDevice.device->Release();
    }
    if (gDevice.d3d != nullptr) {
        gDevice.d3d->Release();
    }
    gDevice = {};
    return false;
}

bool ReadCaps() {
    gDevice.deviceType = D3DDEVTYPE_HAL;
    if (SUCCEEDED(gDevice.d3d->GetDeviceCaps(gDevice.adapter, gDevice.deviceType, &gDevice.caps))) {
        return true;
    }
    gDevice.deviceType = D3DDEVTYPE_REF;
    return SUCCEEDED(gDevice.d3d->GetDeviceCaps(gDevice.adapter, gDevice.deviceType, &gDevice.caps));
}

// The adapter's X8R8G8B8 mode of that size at 60 Hz or an unknown rate, in listing order.
bool FindFullscreenMode(const int width, const int height) {
    const UINT count = gDevice.d3d->GetAdapterModeCount(gDevice.adapter, D3DFMT_X8R8G8B8);
    for (UINT i = 0; i < count; ++i) {
        D3DDISPLAYMODE& mode = gDevice.displayMode;
        const HRESULT hr = gDevice.d3d->EnumAdapterModes(gDevice.adapter, D3DFMT_X8R8G8B8, i, &mode);
        TS_HRDW_CHECK_SUCCEEDED(hr);
        char line[96];
        std::snprintf(line, sizeof(line), "DX enum-mode [%u]: %u x %u, frate=%u\n", i, mode.Width, mode.Height,
                      mode.RefreshRate);
        OutputDebugStringA(line);
        if (SUCCEEDED(hr) && mode.Width == UINT(width) && mode.Height == UINT(height) &&
            mode.Format == D3DFMT_X8R8G8B8 && (mode.RefreshRate == 60 || mode.RefreshRate == 0)) {
            return true;
        }
    }
    return false;
}

D3DPRESENT_PARAMETERS PresentParameters(const HWND window) {
    D3DPRESENT_PARAMETERS parameters = {};
    parameters.BackBufferCount = 1;
    if (gDevice.fullscreen) {
        parameters.BackBufferWidth = gDevice.displayMode.Width;
        parameters.BackBufferHeight = gDevice.displayMode.Height;
        parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
        parameters.SwapEffect = D3DSWAPEFFECT_FLIP;
        parameters.hDeviceWindow = window;
        parameters.Windowed = FALSE;
        parameters.FullScreen_RefreshRateInHz = gDevice.displayMode.RefreshRate;
        parameters.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    } else {
        // Everything visible is drawn into rasters and presented through the window targets.
        parameters.BackBufferWidth = 16;
        parameters.BackBufferHeight = 16;
        parameters.BackBufferFormat = D3DFMT_UNKNOWN;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.hDeviceWindow = GetDesktopWindow();
        parameters.Windowed = TRUE;
        parameters.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
    }
    return parameters;
}

} // namespace

RunningMode StoredRunningMode() {
    std::uint32_t mode = 0xFFFFFFFF;
    ts::core::GetUInt32Param(ts::core::PR_RUNNING_MODE, &mode);
    return static_cast<RunningMode>(mode);
}

bool IsCursorHidden() {
    bool hidden = false;
    ts::core::GetBoolParam(ts::core::PR_HIDE_CURSOR, &hidden);
    return hidden;
}

bool Init(const unsigned adapter, const HWND window, const bool fullscreen, const int width, const int height,
          const bool software) {
    gDevice = {};
    Hrdw_ReportDebugSettings();
    gDevice.d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (gDevice.d3d == nullptr) {
        return FailInit();
    }
    gDevice.adapter = adapter < gDevice.d3d->GetAdapterCount() ? adapter : 0;
    if (!ReadCaps()) {
        return FailInit();
    }
    const DWORD behavior =
        software ? D3DCREATE_SOFTWARE_VERTEXPROCESSING : D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
    ts::libc::Printf(software ? "DpyManager: Software vertex processing !\n"
                              : "DpyManager: Hardware vertex processing !\n");
    gDevice.fullscreen = fullscreen;

    if (!fullscreen) {
        const HRESULT hr = gDevice.d3d->GetAdapterDisplayMode(gDevice.adapter, &gDevice.displayMode);
        TS_HRDW_CHECK_SUCCEEDED(hr);
        if (FAILED(hr)) {
            return FailInit();
        }
    } else if (!FindFullscreenMode(width, height)) {
        TS_HRDW_FAIL("No matching fullscreen display mode found !");
        return FailInit();
    }

    HRESULT hr = gDevice.d3d->CheckDeviceFormat(gDevice.adapter, gDevice.deviceType, gDevice.displayMode.Format, 0,
                                                D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8);
    if (FAILED(hr)) {
        TS_HRDW_CHECK_SUCCEEDED(hr);
        TS_HRDW_FAIL("32bpp texture not supported !");
        return FailInit();
    }

    gDevice.presentParameters = PresentParameters(window);
    hr = gDevice.d3d->CreateDevice(gDevice.adapter, gDevice.deviceType, window, behavior, &gDevice.presentParameters,
                                   &gDevice.device);
    if (FAILED(hr)) {
        TS_HRDW_CHECK_SUCCEEDED(hr);
        TS_HRDW_FAIL("Creation of DX device has failed !");
        return FailInit();
    }

    if (fullscreen) {
        hr = gDevice.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &gDevice.fullscreenBackBuffer);
        TS_HRDW_CHECK_SUCCEEDED(hr);
        gDevice.device->ShowCursor(FALSE);
    } else if (IsCursorHidden()) {
        gDevice.device->ShowCursor(FALSE);
    }

    Hrdw_InitRasters();
    Hrdw_InitTargets();
    if (kHrdwLayers.initShader != nullptr) {
        kHrdwLayers.initShader();
    }
    Hrdw_InitStream();
    Hrdw_InitDeclaration();
    if (kHrdwLayers.initTexture != nullptr) {
        kHrdwLayers.initTexture();
    }
    gDevice.state = DEVICE_OK;
    return true;
}

bool Shut() {
    if (gDevice.device != nullptr) {
        if (kHrdwLayers.shutTools != nullptr) {
            kHrdwLayers.shutTools();
        }
        for (int stage = 0; stage < kTextureStages; ++stage) {
            gDevice.device->SetTexture(static_cast<DWORD>(stage), nullptr);
        }
        Hrdw_ShutRasters();
        Hrdw_ShutTargets();
        if (kHrdwLayers.shutShader != nullptr) {
            kHrdwLayers.shutShader();
        }
        Hrdw_ShutStream();
        Hrdw_ShutDeclaration();
        if (kHrdwLayers.shutTexture != nullptr) {
            kHrdwLayers.shutTexture();
        }
        if (gDevice.fullscreenBackBuffer != nullptr) {
            gDevice.fullscreenBackBuffer->Release();
        }
        gDevice.device->Release();
    }
    if (gDevice.d3d != nullptr) {
        gDevice.d3d->Release();
    }
    gDevice = {};
    FreeDxMacros();
    return true;
}

DeviceState GetDeviceState() {
    return gDevice.state;
}

bool IsFullscreen() {
    return gDevice.fullscreen;
}

unsigned GetBackBufferWidth() {
    D3DSURFACE_DESC desc = {};
    return gDevice.fullscreenBackBuffer != nullptr && SUCCEEDED(gDevice.fullscreenBackBuffer->GetDesc(&desc))
               ? desc.Width
               : 0;
}

unsigned GetBackBufferHeight() {
    D3DSURFACE_DESC desc = {};
    return gDevice.fullscreenBackBuffer != nullptr && SUCCEEDED(gDevice.fullscreenBackBuffer->GetDesc(&desc))
               ? desc.Height
               : 0;
}

unsigned GetRefreshRate() {
    return gDevice.displayMode.RefreshRate;
}

} // namespace Hrdw
