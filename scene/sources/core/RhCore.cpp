#include "RhCore.h"

#include "load/RhLoader.h"
#include "model/RhModelFactories.h"
#include "pad/RhPad.h"

#include "core/TsCore.h"
#include "core/TsCore_Clock.h"
#include "core/TsCore_Ctrl.h"
#include "core/TsCore_File.h"
#include "core/TsCore_Param.h"
#include "core/TsCore_Report.h"
#include "core/TsLibC_Printf.h"
#include "kernel/TskFile_NetworkAFS.h"
#include "managers/TsDpyManager.h"
#include "managers/TsProfManager.h"
#include "managers/TsRscManager.h"
#include "managers/TsSndManager.h"
#include "win32/Sleep.h"

#include <cstdint>

namespace rh::core {

namespace {

constexpr const char* kSourceName = "scene/sources/core/RhCore.cpp";
constexpr std::uint16_t kProfilingPort = 18255;
// Between two engine turns while the main window is hidden.
constexpr DWORD kHiddenSleepMs = 10;

// The services in start order; Shutdown stops the ones started, from the last down.
enum Stage : int {
    STAGE_NONE = 0,
    STAGE_ENGINE,
    STAGE_RESOURCES,
    STAGE_DISPLAY,
    STAGE_SOUND,
    STAGE_SERVICES, // profiling link, input, loader, pads and the model factories
};

struct RequiredService {
    bool (*start)();
    const char* failure;
    bool siteIgnored;
};

bool StartDisplay() {
    return DpyManager::Init(0);
}

RequiredService gRequired[] = {
    {RscManager::Init, "Resource system Init failed !", false},
    {StartDisplay, "Display Init failed !", false},
    {SndManager::Init, "Sound system Init failed !", false},
};

Stage gStage = STAGE_NONE;
bool gVisible = true;
// Where the graphics device stands for the reset hooks. Restored lasts until an update finds the
// device drawing, so that a reset tried again after a failure restores nothing twice.
enum class DeviceObjects { DRAWING, DROPPED, RESTORED };
DeviceObjects gDeviceObjects = DeviceObjects::DRAWING;
void (*gBeforeDeviceReset)() = nullptr;
void (*gAfterDeviceReset)() = nullptr;

// Optional: a file server is reached per path, so nothing is needed of it at start.
void RegisterNetworkDevice() {
    ts::file::Device* const device = ts::file::CreateNetworkAFS();
    if (device == nullptr) {
        return;
    }
    device->Init();
    if (ts::file::RegisterDevice(device, "nafs")) {
        ts::libc::Printf("NAFS supported.\n");
        return;
    }
    ts::libc::Printf("NAFS failed.\n");
    // Not held by the file service, so it goes now.
    device->Shut();
}

// Reports the service, stops what was started, then lets the user choose.
bool FailStart(RequiredService& inService, const int inLine) {
    if (inService.siteIgnored) {
        Shutdown();
        return false;
    }
    ts::core::Report(ts::core::REPORT_ERROR, inService.failure, kSourceName, "rh::core::Init", inLine);
    Shutdown();
    ts::core::HandleUserAction(inService.siteIgnored);
    return false;
}

void FollowVisibility(const std::uint32_t inFlags) {
    if ((inFlags & ts::core::HIDDEN) != 0) {
        ts::libc::Printf("UPD_LOST_VISIBILITY\n");
        gVisible = false;
    } else if ((inFlags & ts::core::EXPOSED) != 0) {
        ts::libc::Printf("UPD_SET_VISIBILITY\n");
        gVisible = true;
    }
}

void CallHook(void (*const inHook)()) {
    if (inHook != nullptr) {
        inHook();
    }
}

void FollowDevice(const std::uint32_t inFlags) {
    if ((inFlags & ts::core::DEVICE_LOST) != 0) {
        if (gDeviceObjects != DeviceObjects::DROPPED) {
            CallHook(gBeforeDeviceReset);
            gDeviceObjects = DeviceObjects::DROPPED;
        }
        return;
    }
    if ((inFlags & ts::core::DEVICE_RESET) != 0) {
        // The engine update has just reset a device that no earlier update found lost.
        if (gDeviceObjects == DeviceObjects::DRAWING) {
            CallHook(gBeforeDeviceReset);
        }
        if (gDeviceObjects != DeviceObjects::RESTORED) {
            CallHook(gAfterDeviceReset);
            gDeviceObjects = DeviceObjects::RESTORED;
        }
        return;
    }
    // A device lost can come back without a reset.
    if (gDeviceObjects == DeviceObjects::DROPPED) {
        CallHook(gAfterDeviceReset);
    }
    gDeviceObjects = DeviceObjects::DRAWING;
}

bool QuitSeen(const std::uint32_t inFlags) {
    return (inFlags & (ts::core::QUIT | ts::core::CLOSE)) != 0 || ts::core::IsQuitRequested() ||
           ts::core::IsCloseRequested();
}

} // namespace

bool Init(const bool inFullscreen) {
    if (gStage != STAGE_NONE) {
        return true;
    }
    ts::core::SetBoolParam(ts::core::PR_FULL_SCREEN, inFullscreen);
    ts::core::SetBoolParam(ts::core::ParamId{39}, true);
    if (!ts::core::Init()) {
        return false;
    }
    gStage = STAGE_ENGINE;
    gVisible = true;
    RegisterNetworkDevice();
    for (RequiredService& service : gRequired) {
        if (!service.start()) {
            return FailStart(service, __LINE__);
        }
        gStage = Stage(gStage + 1);
    }
    // A second process on the machine runs without the link.
    ProfManager::Init(kProfilingPort);
    ts::ctrl::Open();
    rh::load::Init();
    rh::pad::Init();
    gStage = STAGE_SERVICES;
    if (!rh::model::RegisterFactories()) {
        ts::core::Report(ts::core::REPORT_ERROR, "Scene model factories Init failed !", kSourceName, "rh::core::Init",
                         __LINE__);
    }
    return true;
}

bool Update() {
    bool running = true;
    for (;;) {
        const std::uint32_t flags = ts::core::Update();
        FollowVisibility(flags);
        FollowDevice(flags);
        if (QuitSeen(flags)) {
            running = false;
            break;
        }
        if (gVisible) {
            break;
        }
        SndManager::Update();
        SleepEx(kHiddenSleepMs, FALSE);
    }
    rh_Pad_UpdateAll();
    rh::load::Update();
    ProfManager::Update();
    SndManager::Update();
    return running;
}

void SetDeviceResetHooks(void (*const inBefore)(), void (*const inAfter)()) {
    gBeforeDeviceReset = inBefore;
    gAfterDeviceReset = inAfter;
}

void Shutdown() {
    if (gStage >= STAGE_SERVICES) {
        rh::pad::Shutdown();
        rh::load::Shutdown();
        ProfManager::Shut();
    }
    if (gStage >= STAGE_SOUND) {
        SndManager::Shut();
    }
    if (gStage >= STAGE_DISPLAY) {
        DpyManager::Shut();
    }
    if (gStage >= STAGE_RESOURCES) {
        RscManager::Shut();
        // The manager keeps the factories' addresses until it is shut.
        rh::model::DeleteFactories();
    }
    if (gStage >= STAGE_ENGINE) {
        ts::core::Shutdown();
    }
    gStage = STAGE_NONE;
    gDeviceObjects = DeviceObjects::DRAWING;
}

void Exit() {
    Shutdown();
    ts::core::Exit(ts::core::EXIT_CODE_SUCCESS);
}

const char* GetCommandLine() {
    const char* commandLine = nullptr;
    return ts::core::GetStringParam(ts::core::PR_COMMAND_LINE, &commandLine) ? commandLine : nullptr;
}

float GetTime() {
    ts::clock::Time now;
    ts::clock::GetTime(&now);
    return now.seconds();
}

} // namespace rh::core
