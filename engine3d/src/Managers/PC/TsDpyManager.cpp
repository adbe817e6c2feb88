#include "TsDpyManager_State.h"

#include "core/TsCore_Assert.h"
#include "core/TsCore_MathMatrix.h"
#include "core/TsCore_Mem_I.h"
#include "core/TsCore_Param.h"
#include "core/TsLibC_Printf.h"
#include "kernel/TsDpyContext.h"
#include "kernel/TsHrdw.h"
#include "kernel/TsHrdwRaster.h"
#include "kernel/TsHrdwTools.h"
#include "kernel/TskCore_MemLog.h"
#include "managers/TsRscManager.h"
#include "objects/TsDpyObject.h"
#include "src/Kernel/Common/TsDpy_Fail.h"
#include "src/Objects/PC/GeomShader/TsGeomShader_Program.h"

namespace DpyManager {

Hrdw::RasterId hwraster[DPYR_NB] = {-1, -1, -1, -1, -1, -1, -1, -1};
Module gDpy;
Session sessions[SESSION_NB];

std::uint32_t UIntParam(const ts::core::ParamId id) {
    std::uint32_t value = 0;
    ts::core::GetUInt32Param(id, &value);
    return value;
}

namespace {

bool gSkipUnreadDepthValues = true;

bool BoolParam(const ts::core::ParamId id) {
    bool value = false;
    ts::core::GetBoolParam(id, &value);
    return value;
}

HWND WindowParam(const ts::core::ParamId id) {
    std::uintptr_t value = 0;
    ts::core::GetPointerParam(id, &value);
    return reinterpret_cast<HWND>(value);
}

std::uint32_t LogFrameNumber() {
    return std::uint32_t(gDpy.frameNumber);
}

// A request of -1 takes what the adapter supports; one above it is lowered to it.
Hrdw::RunningMode SettleRunningMode(const unsigned adapter) {
    const Hrdw::RunningMode supported = Hrdw::GetRunningMode(adapter);
    Hrdw::RunningMode mode = Hrdw::RunningMode(std::int32_t(UIntParam(ts::core::PR_RUNNING_MODE)));
    if (mode == -1) {
        mode = supported;
    } else if (mode > supported) {
        ts::libc::Printf("DpyManager: Can't support this Running Mode !\n");
        mode = supported;
    }
    ts::core::SetUInt32Param(ts::core::PR_RUNNING_MODE, std::uint32_t(mode));
    const char* const name = Hrdw::GetRunningModeName(mode);
    ts::libc::Printf("<Tarsel> Compatible running mode : %s\n", name != nullptr ? name : "?");
    return mode;
}

// When the best mode differs from the window size asked for, the window takes its size, and so
// does the in-frame raster when it had the window's size.
void SettleFullscreenSize(const unsigned adapter) {
    const int width = int(UIntParam(ts::core::PR_WINDOW_WIDTH));
    const int height = int(UIntParam(ts::core::PR_WINDOW_HEIGHT));
    int bestWidth = 0;
    int bestHeight = 0;
    const bool found = Hrdw::FindBestFullscreen(adapter, width, height, &bestWidth, &bestHeight);
    TS_ASSERT(found);
    if (!found || (bestWidth == width && bestHeight == height)) {
        return;
    }
    if (int(UIntParam(ts::core::PR_RASTER_WIDTH)) == width && int(UIntParam(ts::core::PR_RASTER_HEIGHT)) == height) {
        ts::core::SetUInt32Param(ts::core::PR_RASTER_WIDTH, std::uint32_t(bestWidth));
        ts::core::SetUInt32Param(ts::core::PR_RASTER_HEIGHT, std::uint32_t(bestHeight));
    }
    ts::core::SetUInt32Param(ts::core::PR_WINDOW_WIDTH, std::uint32_t(bestWidth));
    ts::core::SetUInt32Param(ts::core::PR_WINDOW_HEIGHT, std::uint32_t(bestHeight));
}

bool CheckFrameOpened() {
    if (!gDpy.frameOpened) {
        TS_DPY_FAIL("Frame must be opened !");
        return false;
    }
    return true;
}

bool CheckFrameClosed() {
    if (gDpy.frameOpened) {
        TS_DPY_FAIL("Frame must not be opened !");
        return false;
    }
    return true;
}

// Session 0 first, each object in queue order, until a stop object ends the scene.
void PlaySessions() {
    for (Session& session : sessions) {
        for (TsDpyObject_PC* const dpyObjP : session) {
            TS_ASSERT(dpyObjP);
            if (dpyObjP == nullptr) {
                continue;
            }
            if (dpyObjP == gDpy.stopBefore) {
                return;
            }
            dpyObjP->Draw();
            if (dpyObjP == gDpy.stopAfter) {
                return;
            }
        }
    }
}

bool AnyReadsDepthValues() {
    for (const Session& session : sessions) {
        for (const TsDpyObject_PC* const dpyObjP : session) {
            if (dpyObjP != nullptr && dpyObjP->ReadsDepthValues()) {
                return true;
            }
        }
    }
    return false;
}

std::int32_t CountDraws() {
    std::int32_t total = 0;
    for (const Session& session : sessions) {
        for (const TsDpyObject_PC* const dpyObjP : session) {
            TS_ASSERT(dpyObjP);
            if (dpyObjP != nullptr) {
                total += dpyObjP->drawCount;
            }
        }
    }
    return total;
}

// Stencil shadows need stencil bits in the in-frame raster's depth buffer.
void LogShadowSupport() {
    int stencilBits = 0;
    if (hwraster[DPYR_IN_FRAME] >= 0) {
        Hrdw::GetRasterDepthInfo(hwraster[DPYR_IN_FRAME], nullptr, nullptr, &stencilBits);
    }
    if (stencilBits > 2) {
        ts::libc::Printf("<Tarsel> Stencil shadows : available (%d stencil bits)\n", stencilBits);
    } else {
        ts::libc::Printf("<Tarsel> Stencil shadows : not available (no stencil in the frame's depth buffer)\n");
    }
}

TsDpyObject_PC* RecordOf(TsDpyObject* const inObj) {
    return inObj != nullptr ? inObj->GetDpyObject() : nullptr;
}

} // namespace

bool Init(const int inMode) {
    const unsigned adapter = UIntParam(ts::core::PR_ADAPTER);
    const bool fullscreen = BoolParam(ts::core::PR_FULL_SCREEN);
    const Hrdw::RunningMode mode = SettleRunningMode(adapter);
    gDpy.mainWindow = WindowParam(ts::core::PR_MAIN_WINDOW);
    const HWND renderWindow = WindowParam(ts::core::PR_RENDER_WINDOW);
    const HWND deviceWindow = renderWindow != nullptr ? renderWindow : gDpy.mainWindow;
    if (fullscreen) {
        SettleFullscreenSize(adapter);
    }
    if (!Hrdw::Init(adapter, deviceWindow, fullscreen, int(UIntParam(ts::core::PR_WINDOW_WIDTH)),
                    int(UIntParam(ts::core::PR_WINDOW_HEIGHT)), mode <= 1)) {
        return false;
    }
    gDpy.fullscreen = fullscreen;
    gDpy.garbager = &garbageLists[0];
    gDpy.context = ts::ConstructInPlace<TsDpyContext>(ts::mem::Alloc(sizeof(TsDpyContext), ts::mem::ALLOC_FLAGS_10));
    if (gDpy.context == nullptr) {
        Hrdw::Shut();
        gDpy = Module{};
        return false;
    }
    gDpy.context->Init();
    gDpy.initMode = inMode;
    gDpy.stopBefore = nullptr;
    gDpy.stopAfter = nullptr;
    gDpy.frameNumber = 0;
    gDpy.lastFlushed = 0;
    gDpy.frameOpened = false;
    gDpy.synced = true;
    gDpy.presentPending = false;
    gDpy.ctxtCurSession = 0;
    ts::math::MatrixIdentity(&gDpy.depthRemap);
    gDpy.depthRemap.m[2][2] = 0.5f;
    gDpy.depthRemap.m[3][2] = 0.5f;
    ts::mem::SetLogFrameNumberSource(LogFrameNumber);
    InitRasterAndTarget();
    LogShadowSupport();
    return true;
}

bool Shut() {
    SyncFrame();
    while (gDpy.garbager != nullptr && gDpy.garbager->size() != 0) {
        ++gDpy.frameNumber;
        FlushGarbager();
    }
    garbageLists[0].free();
    garbageLists[1].free();
    targets.free();
    paletteBits.free();
    if (gDpy.context != nullptr) {
        gDpy.context->Shut();
        ts::mem::Free(ts::DestructInPlace(gDpy.context));
    }
    for (Session& session : sessions) {
        session.free();
    }
    for (Hrdw::RasterId& id : hwraster) {
        id = -1;
    }
    ts::mem::SetLogFrameNumberSource(nullptr);
    Hrdw::SetFrameRaster(-1);
    gDpy = Module{};
    ts::geomshader::ReleasePrograms();
    Hrdw::Shut();
    return true;
}

bool BeginFrame() {
    if (gDpy.frameOpened) {
        TS_DPY_FAIL("Frame is already opened !");
        return false;
    }
    if (!gDpy.fullscreen) {
        ValidateTargets();
        if (BoolParam(ts::core::PR_FIT_TARGET)) {
            FitTargetToWindow(gDpy.mainWindow);
        }
        if (!SelectTarget(gDpy.mainWindow)) {
            return false;
        }
    }
    for (Session& session : sessions) {
        session.clear();
    }
    gDpy.ctxtCurSession = 0;
    gDpy.context->Reset();
    const float depthRange[2] = {1.0f, 500.0f};
    const float viewport[4] = {0.0f, 0.0f, float(GetRasterWidth(DPYR_IN_FRAME)), float(GetRasterHeight(DPYR_IN_FRAME))};
    gDpy.context->SetView(nullptr, nullptr, depthRange, viewport);
    gDpy.context->SetTarget(DPYR_IN_FRAME);
    ++gDpy.frameNumber;
    gDpy.frameOpened = true;
    // After the increment, so that the previous frame's objects still count as in use.
    FlushGarbager();
    return true;
}

bool EndFrame() {
    if (!gDpy.frameOpened) {
        TS_DPY_FAIL("Frame is not opened !");
        return false;
    }
    gDpy.frameOpened = false;
    return true;
}

bool FlushFrame(const bool inPresent, const bool inCountDraws) {
    if (!CheckFrameClosed()) {
        return false;
    }
    if (gDpy.frameNumber == gDpy.lastFlushed) {
        TS_DPY_FAIL("Frame has been already flushed !");
        return false;
    }
    bool result = false;
    if (Hrdw::GetDeviceState() == Hrdw::DEVICE_OK) {
        const Hrdw::RasterId raster = hwraster[DPYR_IN_FRAME];
        gDpy.depthValuesKept = !gSkipUnreadDepthValues || AnyReadsDepthValues();
        Hrdw::BeginScene();
        Hrdw::SetDefaultStates();
        Hrdw::SetRaster(raster, gDpy.depthValuesKept, false);
        if (gDpy.presentPending) {
            // The raster still holds the previous frame's image.
            Hrdw::SetFrameRaster(raster);
            Hrdw::CopyBackToFront();
            Hrdw::SetDefaultStates();
            Hrdw::SetRaster(raster, gDpy.depthValuesKept, false);
        }
        gDpy.presentPending = inPresent;
        PlaySessions();
        gDpy.depthValuesKept = true;
        result = Hrdw::EndScene();
    }
    if (inCountDraws) {
        gDpy.drawTotal = CountDraws();
    }
    gDpy.synced = false;
    gDpy.lastFlushed = gDpy.frameNumber;
    return result;
}

void SyncFrame() {
    if (!CheckFrameClosed()) {
        return;
    }
    if (!gDpy.synced && Hrdw::GetDeviceState() == Hrdw::DEVICE_OK) {
        Hrdw::BeginScene();
        Hrdw::EndScene();
    }
    gDpy.synced = true;
    FlushGarbager();
}

bool KeepsDepthValues() {
    return gDpy.depthValuesKept;
}

void SkipUnreadDepthValues(const bool inSkip) {
    gSkipUnreadDepthValues = inSkip;
}

bool SetTarget(const int inRaster) {
    return CheckFrameOpened() && gDpy.context->SetTarget(inRaster);
}

bool SetView(const ts::math::Matrix* const inView, const ts::math::Matrix* const inProjection,
             const float inDepthRange[2], const float inViewport[4]) {
    if (!CheckFrameOpened()) {
        return false;
    }
    gDpy.context->SetView(inView, inProjection, inDepthRange, inViewport);
    return true;
}

bool SetSession(const std::uint8_t inSession) {
    if (!CheckFrameOpened()) {
        return false;
    }
    gDpy.ctxtCurSession = inSession < SESSION_NB ? inSession : std::uint8_t(SESSION_NB - 1);
    return true;
}

bool SetWorldTR(const ts::math::Matrix* const inWorld) {
    if (!CheckFrameOpened()) {
        return false;
    }
    gDpy.context->SetWorldTR(inWorld);
    return true;
}

bool SetLight(const unsigned inIndex, const ts::math::Vec4* const inColor, const ts::math::Vec3* const inVector) {
    if (!CheckFrameOpened()) {
        return false;
    }
    gDpy.context->SetLight(inIndex, inColor, inVector);
    return true;
}

bool Draw(TsDpyObject* const inObj) {
    if (!CheckFrameOpened() || inObj == nullptr) {
        return false;
    }
    TsDpyObject_PC* const dpyObj = inObj->GetDpyObject();
    TS_ASSERT(dpyObj);
    if (dpyObj == nullptr) {
        return false;
    }
    const bool queued = dpyObj->frameStamp == gDpy.frameNumber;
    const std::int16_t n = gDpy.context->Push(queued ? dpyObj->chainHead : std::int16_t(-1));
    if (n < 0) {
        return false;
    }
    dpyObj->chainHead = n;
    if (queued) {
        ++dpyObj->drawCount;
        return true;
    }
    TS_ASSERT(gDpy.ctxtCurSession < SESSION_NB);
    sessions[gDpy.ctxtCurSession < SESSION_NB ? gDpy.ctxtCurSession : SESSION_NB - 1].push_back(dpyObj);
    dpyObj->frameStamp = gDpy.frameNumber;
    dpyObj->drawCount = 1;
    return true;
}

int GetFrameNumber() {
    return gDpy.frameNumber;
}

bool IsInFrame(TsDpyObject* const inObj) {
    const TsDpyObject_PC* const dpyObj = RecordOf(inObj);
    return dpyObj != nullptr && dpyObj->frameStamp == gDpy.frameNumber;
}

bool IsStampInUse(const int inStamp) {
    const std::int32_t f = gDpy.frameNumber;
    const std::int32_t l = gDpy.lastFlushed;
    // Before Init nothing can be in use.
    if (f < 0) {
        return false;
    }
    if (inStamp == l && l == f) {
        return !gDpy.synced;
    }
    return inStamp == l || inStamp == f;
}

bool IsDrawing(TsDpyObject* const inObj) {
    const TsDpyObject_PC* const dpyObj = RecordOf(inObj);
    return dpyObj != nullptr && IsStampInUse(dpyObj->frameStamp);
}

float GetStat(const int inKind) {
    return inKind == 2 ? float(gDpy.drawTotal) : 0.0f;
}

int GetInitMode() {
    return gDpy.initMode;
}

bool ResetDevice() {
    return Hrdw::ResetDevice();
}

RscFactory* GetMeshFactory() {
    constexpr RscClassUID kMeshClass = 0xC57DF82A;
    return RscManager::FindFactory(kMeshClass);
}

void SetStopBefore(TsDpyObject* const inObj) {
    gDpy.stopBefore = RecordOf(inObj);
    gDpy.stopAfter = nullptr;
}

void SetStopAfter(TsDpyObject* const inObj) {
    gDpy.stopAfter = RecordOf(inObj);
    gDpy.stopBefore = nullptr;
}

const TsDpyContext* GetContext() {
    return gDpy.context;
}

const ts::math::Matrix& GetDepthRemap() {
    return gDpy.depthRemap;
}

} // namespace DpyManager
