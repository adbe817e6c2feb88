#pragma once
// The display manager's one state, shared by its files.

#include "core/TsCore_MathTypes.h"
#include "core/TsCore_Param.h"
#include "core/TsCore_STL_I.h"
#include "kernel/TsHrdwRaster.h"
#include "managers/TsDpyManager.h"
#include "win32/Types.h"

#include <cstdint>

class TsDpyObject_PC;

namespace DpyManager {

// A window of windowed mode with its swap chain and its in-frame raster; a null window marks a
// free entry.
struct TargetHwnd {
    HWND window;
    Hrdw::TargetId target;
    Hrdw::RasterId raster;
};

struct Module {
    bool frameOpened = false;
    // Set by Init and SyncFrame, cleared by each FlushFrame.
    bool synced = false;
    bool presentPending = false;
    bool fullscreen = false;
    std::int32_t frameNumber = -1;
    std::int32_t lastFlushed = 0;
    std::uint8_t ctxtCurSession = 0;
    std::int32_t initMode = 0;
    std::int32_t drawTotal = 0;
    HWND mainWindow = nullptr;
    TsDpyContext* context = nullptr;
    TsDpyObject_PC* stopBefore = nullptr;
    TsDpyObject_PC* stopAfter = nullptr;
    // Null outside Init..Shut; otherwise one of the two lists.
    ts::sysvector<TsInterface*>* garbager = nullptr;
    ts::math::Matrix depthRemap = {};
    bool depthValuesKept = true;
};

// One draw list; emptied, not freed, by each BeginFrame.
struct Session : ts::sysvector<TsDpyObject_PC*> {
    Session() : sysvector(ts::mem::ALLOC_FLAGS_STL) {}
};

extern Module gDpy;
extern Session sessions[SESSION_NB];
extern ts::sysvector<TsInterface*> garbageLists[2];
extern ts::sysvector<TargetHwnd> targets;
extern ts::sysvector<std::uint32_t> paletteBits;

// 0 for a parameter of another type.
std::uint32_t UIntParam(ts::core::ParamId id);

// The rasters of the display raster table, and the main window's target in windowed mode.
void InitRasterAndTarget();
// Frees the window targets and the rasters; not called, since Hrdw::Shut releases them all.
void ShutRasterAndTarget();
// Windowed: drops every target whose window is gone.
void ValidateTargets();
bool SelectTarget(HWND inWindow);
bool FitTargetToWindow(HWND inWindow);
// Windowed: the target and raster of that window; each output may be null.
bool FindTarget(HWND inWindow, Hrdw::RasterId* outRaster, Hrdw::TargetId* outTarget);
// The hardware raster behind a display raster id (windowed, the main window's for the in-frame
// one); -1 for none or an id outside the table.
Hrdw::RasterId HardwareRaster(int inRaster);

} // namespace DpyManager
