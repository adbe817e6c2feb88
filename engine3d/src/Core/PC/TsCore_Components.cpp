#include "TsCore_Components.h"

#include "core/TsCore_Clock.h"
#include "core/TsCore_Ctrl.h"
#include "core/TsCore_File.h"
#include "core/TsCore_LibC.h"
#include "core/TsCore_Math.h"
#include "core/TsCore_Mem.h"
#include "core/TsCore_NVRam.h"
#include "core/TsCore_Net.h"
#include "core/TsLibC_Printf.h"
#include "kernel/TsHrdw.h"
#include "kernel/TskCore_MemLog.h"

namespace ts::core::component {

namespace {

template <typename Result> struct Step {
    const char* name;
    Result (*run)();
    unsigned component = 0;
};

// One entry per step, in the order of its phase. A step without a function has no work and keeps
// its place in the order.
constexpr Step<bool> kInitOrder[] = {
    {"core", nullptr},                             // the core itself
    {"mem", tscore_Mem_Init, COMPONENT_MEM},       // memory service
    {"libc", tscore_Libc_Init, COMPONENT_LIBC},    // runtime library helpers
    {"math", tscore_Math_Init, COMPONENT_MATH},    // math
    {"file", tscore_File_Init, COMPONENT_FILE},    // file service
    {"net", tscore_Net_Init, COMPONENT_NET},       // sockets
    {"ctrl", tscore_Ctrl_Init, COMPONENT_CTRL},    // input devices
    {"nvr", tscore_NVR_Init, COMPONENT_NVR},       // save data
    {"clock", tscore_Clock_Init, COMPONENT_CLOCK}, // engine clock
    {"platform", nullptr},                         // platform layer
};

constexpr Step<void> kUpdateOrder[] = {
    {"param", nullptr},                           // parameter table
    {"core", nullptr},                            // the core itself
    {"mem", tscore_Mem_Update, COMPONENT_MEM},    // memory service
    {"libc", nullptr, COMPONENT_LIBC},            // runtime library helpers
    {"math", nullptr, COMPONENT_MATH},            // math
    {"clock", nullptr, COMPONENT_CLOCK},          // engine clock
    {"file", tscore_File_Update, COMPONENT_FILE}, // file service
    {"net", nullptr, COMPONENT_NET},              // sockets
    {"ctrl", tscore_Ctrl_Update, COMPONENT_CTRL}, // input devices
    {"nvr", tscore_NVR_Update, COMPONENT_NVR},    // save data
};

constexpr Step<void> kShutOrder[] = {
    {"ctrl", tscore_Ctrl_Shut, COMPONENT_CTRL}, // input devices
    {"net", tscore_Net_Shut, COMPONENT_NET},    // sockets
    {"nvr", tscore_NVR_Shut, COMPONENT_NVR},    // save data
    {"file", tscore_File_Shut, COMPONENT_FILE}, // file service
    {"clock", nullptr, COMPONENT_CLOCK},        // engine clock
    {"math", nullptr, COMPONENT_MATH},          // math
    {"libc", nullptr, COMPONENT_LIBC},          // runtime library helpers
    {"mem", tscore_Mem_Shut, COMPONENT_MEM},    // memory service
    {"core", nullptr},                          // the core itself
    {"param", nullptr},                         // parameter table
    {"platform", nullptr},                      // platform layer
};

constexpr Step<bool> kMemoryLogOpen = {"memlog", ts::mem::LogOpen};

// The graphics device's state update, state and reset.
constexpr Step<void> kDeviceUpdate = {"hrdw update", Hrdw::UpdateDeviceState};
constexpr Step<int> kDeviceState = {"hrdw state", [] { return static_cast<int>(Hrdw::GetDeviceState()); }};
constexpr Step<bool> kDeviceReset = {"hrdw reset", Hrdw::ResetDevice};

Hook gHook = nullptr;
void* gHookContext = nullptr;

bool Run(const Phase phase, const Step<bool>& step) {
    if (gHook != nullptr) {
        return gHook(gHookContext, phase, step.name) != 0;
    }
    return step.run == nullptr || step.run();
}

void Run(const Phase phase, const Step<void>& step) {
    if (gHook != nullptr) {
        gHook(gHookContext, phase, step.name);
    } else if (step.run != nullptr) {
        step.run();
    }
}

int Run(const Phase phase, const Step<int>& step) {
    if (gHook != nullptr) {
        return gHook(gHookContext, phase, step.name);
    }
    return step.run != nullptr ? step.run() : 0;
}

} // namespace

void InitAll() {
    for (const Step<bool>& step : kInitOrder) {
        if (!Run(PHASE_INIT, step)) {
            ts::libc::Printf("<Tarsel> Component \"%s\" failed to initialize !\n", step.name);
        }
    }
}

bool InitSome(const unsigned components) {
    bool allStarted = true;
    for (const Step<bool>& step : kInitOrder) {
        if ((step.component & components) != 0 && !Run(PHASE_INIT, step)) {
            ts::libc::Printf("<Tarsel> Component \"%s\" failed to initialize !\n", step.name);
            allStarted = false;
        }
    }
    return allStarted;
}

void ShutSome(const unsigned components) {
    for (const Step<void>& step : kShutOrder) {
        if ((step.component & components) != 0) {
            Run(PHASE_SHUT, step);
        }
    }
}

void UpdateAll() {
    for (const Step<void>& step : kUpdateOrder) {
        Run(PHASE_UPDATE, step);
    }
}

void ShutAll() {
    for (const Step<void>& step : kShutOrder) {
        Run(PHASE_SHUT, step);
    }
}

void OpenMemoryLog() {
    Run(PHASE_INIT, kMemoryLogOpen);
}

int UpdateDeviceState() {
    Run(PHASE_UPDATE, kDeviceUpdate);
    return Run(PHASE_UPDATE, kDeviceState);
}

void ResetDevice() {
    Run(PHASE_UPDATE, kDeviceReset);
}

void SetHook(const Hook hook, void* const context) {
    gHook = hook;
    gHookContext = context;
}

} // namespace ts::core::component
