#include "TsHrdw_Device.h"
#include "TsHrdw_Error.h"
#include "TsHrdw_Layers.h"

namespace Hrdw {

namespace {

DeviceState NextState(const DeviceState state, const HRESULT level) {
    if (level == D3DERR_DEVICELOST) {
        return DEVICE_LOST;
    }
    if (level == D3DERR_DEVICENOTRESET) {
        return DEVICE_NEEDS_RESET;
    }
    if (level == D3D_OK) {
        return DEVICE_OK;
    }
    return state;
}

} // namespace

void UpdateDeviceState() {
    if (gDevice.state == DEVICE_NONE) {
        return;
    }
    if (!TS_CHECK(gDevice.device)) {
        return;
    }
    const HRESULT level = gDevice.device->TestCooperativeLevel();
    if (level != D3DERR_DRIVERINTERNALERROR) {
        gDevice.state = NextState(gDevice.state, level);
    }
}

bool ResetDevice() {
    if (!TS_CHECK(gDevice.device)) {
        return false;
    }
    if (gDevice.fullscreenBackBuffer != nullptr) {
        gDevice.fullscreenBackBuffer->Release();
        gDevice.fullscreenBackBuffer = nullptr;
    }
    if (!gDevice.fullscreen) {
        Hrdw_ReleaseTargetsForReset();
    }
    Hrdw_ReleaseRastersForReset();
    ReleaseStreamsForReset();
    if (kHrdwLayers.releaseTexturesForReset != nullptr) {
        kHrdwLayers.releaseTexturesForReset();
    }

    HRESULT hr = gDevice.device->Reset(&gDevice.presentParameters);
    TS_HRDW_CHECK(hr);
    if (hr != D3D_OK) {
        return false;
    }
    // The reset device holds no declaration: the next one set must reach it.
    Hrdw_ForgetVertexDeclaration();

    if (gDevice.fullscreen) {
        hr = gDevice.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &gDevice.fullscreenBackBuffer);
        TS_HRDW_CHECK_SUCCEEDED(hr);
        if (FAILED(hr)) {
            return false;
        }
        gDevice.device->ShowCursor(FALSE);
    } else if (IsCursorHidden()) {
        gDevice.device->ShowCursor(FALSE);
    }

    bool result = true;
    if (!gDevice.fullscreen) {
        result = Hrdw_RestoreTargetsAfterReset() && result;
    }
    result = Hrdw_RestoreRastersAfterReset() && result;
    result = RestoreStreamsAfterReset() && result;
    if (kHrdwLayers.restoreTexturesAfterReset != nullptr) {
        result = kHrdwLayers.restoreTexturesAfterReset() && result;
    }
    return result;
}

} // namespace Hrdw
