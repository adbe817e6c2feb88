#include "Faults.h"

#include "GlStateCache.h"

#include <vector>

namespace d3d9 {

namespace {

struct Injection {
    bool armed;
    HRESULT result;
    int successes;
};

struct Hooks {
    Injection failures[static_cast<int>(Call::Count)] = {};
    HRESULT cooperativeLevel = D3D_OK;
    bool capsInjected = false;
    D3DCAPS9 caps = {};
    bool formatsInjected = false;
    std::vector<D3DFORMAT> formats;
    bool modesInjected = false;
    std::vector<D3DDISPLAYMODE> modes;
    CallRecorder recorder = nullptr;
    void* recorderContext = nullptr;
    bool drawShortcuts = true;
};

Hooks gHooks;
unsigned long gGlStateChanges = 0;
unsigned long gShaderCalls = 0;
unsigned long gScenes = 0;

} // namespace

void InjectFailure(const Call call, const HRESULT result, const int successes) {
    gHooks.failures[static_cast<int>(call)] = {true, result, successes};
}

void SetCooperativeLevel(const HRESULT result) {
    gHooks.cooperativeLevel = result;
}

void SetCaps(const D3DCAPS9* const caps) {
    gHooks.capsInjected = caps != nullptr;
    gHooks.caps = caps != nullptr ? *caps : D3DCAPS9{};
}

void SetAcceptedFormats(const D3DFORMAT* const formats, const UINT count) {
    gHooks.formatsInjected = formats != nullptr;
    gHooks.formats.assign(formats, formats != nullptr ? formats + count : formats);
}

void SetDisplayModes(const D3DDISPLAYMODE* const modes, const UINT count) {
    gHooks.modesInjected = modes != nullptr;
    gHooks.modes.assign(modes, modes != nullptr ? modes + count : modes);
}

void SetCallRecorder(const CallRecorder recorder, void* const context) {
    gHooks.recorder = recorder;
    gHooks.recorderContext = context;
}

void SetDrawShortcuts(const bool on) {
    gHooks.drawShortcuts = on;
}

bool DrawShortcutsOn() {
    return gHooks.drawShortcuts;
}

unsigned long GetShaderCallCount() {
    return gShaderCalls;
}

unsigned long GetGlStateChangeCount() {
    return gGlStateChanges;
}

void ResetTestHooks() {
    gHooks = Hooks{};
    SetGlCallCounting(false);
}

bool TakeInjectedFailure(const Call call, HRESULT* const result) {
    Injection& injection = gHooks.failures[static_cast<int>(call)];
    if (!injection.armed) {
        return false;
    }
    if (injection.successes > 0) {
        --injection.successes;
        return false;
    }
    injection.armed = false;
    *result = injection.result;
    return true;
}

HRESULT InjectedCooperativeLevel() {
    return gHooks.cooperativeLevel;
}

void OnSuccessfulReset() {
    if (gHooks.cooperativeLevel == D3DERR_DEVICENOTRESET) {
        gHooks.cooperativeLevel = D3D_OK;
    }
}

const D3DCAPS9* InjectedCaps() {
    return gHooks.capsInjected ? &gHooks.caps : nullptr;
}

bool InjectedFormats(const D3DFORMAT** const formats, UINT* const count) {
    *formats = gHooks.formats.data();
    *count = static_cast<UINT>(gHooks.formats.size());
    return gHooks.formatsInjected;
}

bool InjectedDisplayModes(const D3DDISPLAYMODE** const modes, UINT* const count) {
    *modes = gHooks.modes.data();
    *count = static_cast<UINT>(gHooks.modes.size());
    return gHooks.modesInjected;
}

void Record(const char* const call) {
    if (gHooks.recorder != nullptr) {
        gHooks.recorder(gHooks.recorderContext, call);
    }
}

void CountGlStateChange() {
    ++gGlStateChanges;
}

void CountShaderCall() {
    ++gShaderCalls;
}

void CountScene() {
    ++gScenes;
}

unsigned long GetSceneCount() {
    return gScenes;
}

} // namespace d3d9
