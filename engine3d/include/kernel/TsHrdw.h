#pragma once
// The hardware layer over the graphics device: device creation, the device state the core polls
// every update, the reset after a lost device, adapter classification and fullscreen modes.
// Rasters and targets: kernel/TsHrdwRaster.h; declarations and buffers: kernel/TsHrdwStream.h.

#include "win32/Types.h"

namespace Hrdw {

enum DeviceState : int {
    DEVICE_NONE = 0, // no device yet, or shut down
    DEVICE_LOST = 1, // cannot render and cannot be reset yet
    DEVICE_OK = 2,
    DEVICE_NEEDS_RESET = 3, // lost, and can now be reset
};

// The adapter's capability level, -1 ("unknow") to 3 ("full"); core parameter 49 holds it.
using RunningMode = int;

// Creates the device; on any failure nothing is left and the state is DEVICE_NONE.
bool Init(unsigned adapter, HWND window, bool fullscreen, int width, int height, bool software);
// Always true; the state is DEVICE_NONE afterwards.
bool Shut();

DeviceState GetDeviceState();
// Follows the device's cooperative level; nothing in DEVICE_NONE.
void UpdateDeviceState();
// Re-creates every raster, target and default-pool object around a device reset. True when all
// were re-created; the state stays DEVICE_NEEDS_RESET until the next update.
bool ResetDevice();

bool IsFullscreen();
// Fullscreen: the back buffer's size; windowed: 0.
unsigned GetBackBufferWidth();
unsigned GetBackBufferHeight();
unsigned GetRefreshRate();

// These four work before Init, through a temporary device factory.
unsigned GetAdapterCount();
RunningMode GetRunningMode(unsigned adapter);
// True when the adapter lists an X8R8G8B8 mode of exactly that size at exactly 60 Hz.
bool ProbeFullscreen(unsigned adapter, int width, int height);
// Of the X8R8G8B8 modes at 60 Hz or unknown refresh, the closest to the size that is closer than
// 0 x 0; false when none is (a 0 x 0 size then).
bool FindBestFullscreen(unsigned adapter, int width, int height, int* outWidth, int* outHeight);

// "unknow", "none", "TNL", "limited", "full" for -1..3; "unknow" outside too.
const char* GetRunningModeName(int mode);

} // namespace Hrdw
