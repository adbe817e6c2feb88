#pragma once
// The factory: adapters (the displays), their modes and capabilities, format checks and devices.
//
// Format checks accept A8R8G8B8, X8R8G8B8 and R5G6B5 colour surfaces, D24S8 and D16 depth-stencil
// surfaces; they refuse D32 (so a 32-bit depth request falls back to D24S8 with stencil),
// paletted formats and every format not implemented. Only the HAL device type exists.

#include "Caps.h"
#include "Device.h"
#include "Types.h"

struct IDirect3D9 : IUnknown {
    virtual UINT GetAdapterCount() = 0;
    virtual HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) = 0;
    // Modes are listed for X8R8G8B8 only; an unknown refresh rate reads 0.
    virtual UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) = 0;
    virtual HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode) = 0;
    virtual HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) = 0;
    virtual HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                      D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) = 0;
    virtual HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                           D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) = 0;
    // The device draws with an OpenGL context of its own; the focus window is the one it shows
    // fullscreen frames in.
    virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                                 D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) = 0;

protected:
    ~IDirect3D9() = default;
};

// Null when the SDK version is not D3D_SDK_VERSION or the video system cannot start.
IDirect3D9* Direct3DCreate9(UINT sdkVersion);
