#include "TsDpyManager_State.h"

#include "core/TsCore_Assert.h"
#include "core/TsCore_Param.h"
#include "kernel/TsHrdw.h"
#include "src/Kernel/Common/TsDpy_Fail.h"
#include "win32/Window.h"

#include <iterator>

namespace DpyManager {

ts::sysvector<TargetHwnd> targets{ts::mem::ALLOC_FLAGS_STL};

namespace {

struct RasterShape {
    int widthFactor;
    int heightFactor;
    int colorBits;
    int depthBits;
    bool second;
    const char* failure;
};

// Display rasters 2..7, sized on the off-frame size (w, h).
constexpr RasterShape kOffFrame[] = {
    {2, 2, 16, 0, false, "Assert has failed on DpyManager::hwraster[DPYR_OFF_FRAME_C16] >= 0"},
    {2, 1, 32, 0, false, "Assert has failed on DpyManager::hwraster[DPYR_OFF_FRAME_C32H] >= 0"},
    {1, 2, 32, 0, false, "Assert has failed on DpyManager::hwraster[DPYR_OFF_FRAME_C32V] >= 0"},
    {2, 1, 16, 16, true, "Assert has failed on DpyManager::hwraster[DPYR_OFF_FRAME_C16Z16H] >= 0"},
    {1, 2, 16, 16, true, "Assert has failed on DpyManager::hwraster[DPYR_OFF_FRAME_C16Z16V] >= 0"},
    {1, 1, 32, 32, true, "Assert has failed on DpyManager::hwraster[DPYR_OFF_FRAME_C32Z32] >= 0"},
};

int IntParam(const ts::core::ParamId id) {
    std::uint32_t value = 0;
    ts::core::GetUInt32Param(id, &value);
    return int(value);
}

bool ClientSize(const HWND window, int* const outWidth, int* const outHeight) {
    RECT rect = {};
    if (!GetClientRect(window, &rect)) {
        return false;
    }
    *outWidth = int(rect.right - rect.left);
    *outHeight = int(rect.bottom - rect.top);
    return *outWidth >= 1 && *outHeight >= 1;
}

void FreeEntry(TargetHwnd& entry) {
    Hrdw::ReleaseTarget(entry.target);
    Hrdw::ReleaseRaster(entry.raster);
    entry = {nullptr, -1, -1};
}

int FindEntry(const HWND inWindow) {
    for (std::uint32_t i = 0; i < targets.size(); ++i) {
        if (targets[i].window == inWindow) {
            return int(i);
        }
    }
    return -1;
}

// The entry of the window, made when there is none; -1 when the window is gone, has no client
// area, or its target or raster cannot be made.
int FindOrCreateTarget(const HWND inWindow) {
    if (gDpy.fullscreen || inWindow == nullptr || !IsWindow(inWindow)) {
        return -1;
    }
    const int found = FindEntry(inWindow);
    if (found >= 0) {
        return found;
    }
    int width = 0;
    int height = 0;
    if (!ClientSize(inWindow, &width, &height)) {
        return -1;
    }
    const Hrdw::TargetId target = Hrdw::CreateTarget(inWindow, width, height);
    const Hrdw::RasterId raster = target >= 0 ? Hrdw::CreateRaster(width, height, 32, 32, true) : -1;
    if (raster < 0) {
        if (target >= 0) {
            Hrdw::ReleaseTarget(target);
        }
        return -1;
    }
    const TargetHwnd entry = {inWindow, target, raster};
    for (std::uint32_t i = targets.size(); i > 0; --i) {
        if (targets[i - 1].window == nullptr) {
            targets[i - 1] = entry;
            return int(i - 1);
        }
    }
    targets.push_back(entry);
    return int(targets.size() - 1);
}

} // namespace

void InitRasterAndTarget() {
    for (Hrdw::RasterId& id : hwraster) {
        id = -1;
    }
    if (gDpy.fullscreen) {
        hwraster[DPYR_IN_FRAME] =
            Hrdw::CreateRaster(IntParam(ts::core::PR_RASTER_WIDTH), IntParam(ts::core::PR_RASTER_HEIGHT), 32, 32, true);
        if (hwraster[DPYR_IN_FRAME] < 0) {
            TS_DPY_FAIL("Assert has failed on DpyManager::hwraster[DPYR_IN_FRAME] >= 0");
        }
    }
    const int w = IntParam(ts::core::PR_OFF_RASTER_WIDTH);
    const int h = IntParam(ts::core::PR_OFF_RASTER_HEIGHT);
    if (w != 0 && h != 0) {
        for (int i = 0; i < int(std::size(kOffFrame)); ++i) {
            const RasterShape& shape = kOffFrame[i];
            Hrdw::RasterId& id = hwraster[DPYR_OFF_FRAME_C16 + i];
            id = Hrdw::CreateRaster(w * shape.widthFactor, h * shape.heightFactor, shape.colorBits, shape.depthBits,
                                    shape.second);
            if (id < 0) {
                TS_DPY_FAIL(shape.failure);
            }
        }
    }
    if (!gDpy.fullscreen && gDpy.mainWindow != nullptr) {
        SelectTarget(gDpy.mainWindow);
    }
}

void ShutRasterAndTarget() {
    if (!gDpy.fullscreen) {
        for (TargetHwnd& entry : targets) {
            if (entry.window != nullptr) {
                FreeEntry(entry);
            }
        }
    }
    // Windowed, the in-frame raster is a window's, freed with its entry.
    for (int raster = gDpy.fullscreen ? DPYR_IN_FRAME : DPYR_OFF_FRAME_C16; raster < DPYR_NB; ++raster) {
        if (hwraster[raster] >= 0) {
            Hrdw::ReleaseRaster(hwraster[raster]);
            hwraster[raster] = -1;
        }
    }
    hwraster[DPYR_IN_FRAME] = -1;
}

Hrdw::RasterId HardwareRaster(const int inRaster) {
    TS_ASSERT(int(inRaster) >= 0);
    TS_ASSERT(inRaster <= DPYR_OFF_FRAME_C32Z32);
    if (inRaster < 0 || inRaster > DPYR_OFF_FRAME_C32Z32) {
        return -1;
    }
    if (gDpy.fullscreen || inRaster != DPYR_IN_FRAME) {
        return hwraster[inRaster];
    }
    Hrdw::RasterId id = -1;
    FindTarget(gDpy.mainWindow, &id, nullptr);
    return id;
}

bool FindTarget(const HWND inWindow, Hrdw::RasterId* const outRaster, Hrdw::TargetId* const outTarget) {
    if (gDpy.fullscreen || inWindow == nullptr) {
        return false;
    }
    const int index = FindEntry(inWindow);
    if (index < 0) {
        return false;
    }
    if (outRaster != nullptr) {
        *outRaster = targets[std::uint32_t(index)].raster;
    }
    if (outTarget != nullptr) {
        *outTarget = targets[std::uint32_t(index)].target;
    }
    return true;
}

void ValidateTargets() {
    if (gDpy.fullscreen) {
        return;
    }
    for (TargetHwnd& entry : targets) {
        if (entry.window != nullptr && !IsWindow(entry.window)) {
            if (hwraster[DPYR_IN_FRAME] == entry.raster) {
                hwraster[DPYR_IN_FRAME] = -1;
            }
            FreeEntry(entry);
        }
    }
}

bool SelectTarget(const HWND inWindow) {
    const int index = FindOrCreateTarget(inWindow);
    if (index < 0) {
        ValidateTargets();
        return false;
    }
    const TargetHwnd& entry = targets[std::uint32_t(index)];
    hwraster[DPYR_IN_FRAME] = entry.raster;
    Hrdw::SetRaster(entry.raster, true, false);
    Hrdw::SetTarget(entry.target);
    return true;
}

bool FitTargetToWindow(const HWND inWindow) {
    const int index = FindOrCreateTarget(inWindow);
    if (index < 0) {
        ValidateTargets();
        return false;
    }
    int width = 0;
    int height = 0;
    if (!ClientSize(inWindow, &width, &height)) {
        return false;
    }
    const TargetHwnd& entry = targets[std::uint32_t(index)];
    return Hrdw::ResizeRaster(entry.raster, width, height) && Hrdw::ResizeTarget(entry.target, width, height);
}

unsigned GetRasterWidth(const int inRaster) {
    const Hrdw::RasterId id = HardwareRaster(inRaster);
    return id >= 0 ? unsigned(Hrdw::GetRasterWidth(id)) : 0;
}

unsigned GetRasterHeight(const int inRaster) {
    const Hrdw::RasterId id = HardwareRaster(inRaster);
    return id >= 0 ? unsigned(Hrdw::GetRasterHeight(id)) : 0;
}

unsigned GetDisplayWidth() {
    if (gDpy.fullscreen) {
        return Hrdw::GetBackBufferWidth();
    }
    Hrdw::TargetId target = -1;
    return FindTarget(gDpy.mainWindow, nullptr, &target) ? unsigned(Hrdw::GetTargetWidth(target)) : 0;
}

unsigned GetDisplayHeight() {
    if (gDpy.fullscreen) {
        return Hrdw::GetBackBufferHeight();
    }
    Hrdw::TargetId target = -1;
    return FindTarget(gDpy.mainWindow, nullptr, &target) ? unsigned(Hrdw::GetTargetHeight(target)) : 0;
}

float GetAspectRatio() {
    const unsigned height = GetDisplayHeight();
    return height != 0 ? float(GetDisplayWidth()) / float(height) : 1.0f;
}

unsigned GetScreenWidth() {
    return GetDisplayWidth();
}

unsigned GetScreenHeight() {
    return GetDisplayHeight();
}

float GetScreenAspectRatio() {
    return GetAspectRatio();
}

bool IsFullscreen() {
    return Hrdw::IsFullscreen();
}

unsigned GetFrameRate() {
    return Hrdw::GetRefreshRate();
}

} // namespace DpyManager
