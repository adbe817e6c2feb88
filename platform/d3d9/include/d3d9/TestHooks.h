#pragma once
// Injection points for tests: the engine's code runs unchanged over the real device while a test
// scripts what the platform answers (lost devices, failed creations, other adapters) and watches
// which objects the engine creates and releases.

#include "Caps.h"
#include "Types.h"

namespace d3d9 {

enum class Call : int {
    Direct3DCreate9,
    GetDeviceCaps,
    CreateDevice,
    Reset,
    Present,
    CreateAdditionalSwapChain,
    CreateTexture,
    CreateRenderTarget,
    CreateDepthStencilSurface,
    CreateVertexBuffer,
    CreateIndexBuffer,
    CreateVertexDeclaration,
    StretchRect,
    LockRect,
    Count,
};

// The call fails with the result once, after `successes` more calls of it have succeeded.
void InjectFailure(Call call, HRESULT result, int successes = 0);
// What TestCooperativeLevel answers from now on.
void SetCooperativeLevel(HRESULT result);
// The capabilities every adapter reports from now on; null restores the device's own.
void SetCaps(const D3DCAPS9* caps);
// Format checks accept only these formats, for the usages they serve, and only where the device
// implements them; null restores the device's own answers.
void SetAcceptedFormats(const D3DFORMAT* formats, UINT count);
// The X8R8G8B8 modes every adapter lists from now on; null restores the display's.
void SetDisplayModes(const D3DDISPLAYMODE* modes, UINT count);

// The recorder sees a line for each object created ("CreateTexture", "CreateRenderTarget", ...),
// for each texture, stand-alone surface, additional swap chain and buffer destroyed
// ("ReleaseTexture", "ReleaseSurface", "ReleaseSwapChain", "ReleaseShader", ...), and for each Reset,
// SetVertexDeclaration and Present.
using CallRecorder = void (*)(void* context, const char* call);
void SetCallRecorder(CallRecorder recorder, void* context);

// Number of OpenGL state changes made so far; redundant ones are skipped and not counted.
unsigned long GetGlStateChangeCount();
// Scenes the device's context ended so far: each time it bound another framebuffer and then drew,
// cleared or copied, flushed, fenced, finished, or presented. The driver hands each to its threads.
unsigned long GetSceneCount();
// Number of SetVertexShader, SetPixelShader and Set*ShaderConstant* calls made so far.
unsigned long GetShaderCallCount();

// Every OpenGL call through the device's function table is counted by function while counting is
// on (off at start: a wrapper per call costs a little). Counts only grow.
void SetGlCallCounting(bool on);
unsigned long GetGlCallCount();
// While counting, the time spent inside those calls and the buffer swaps is summed too: the rest of
// a frame is ours. Only grows.
double GetGlDriverSeconds();
// The calls of each function so far, by its name without the gl prefix.
using GlCallVisitor = void (*)(void* context, const char* function, unsigned long count);
void VisitGlCallCounts(GlCallVisitor visit, void* context);
// The calls of one function so far, by its name without the gl prefix; 0 for an unknown name.
unsigned long GetGlCallCount(const char* function);
// The draw calls so far, of every kind.
unsigned long GetGlDrawCount();

// On at start: draws are merged and vertex input shared where the frame stays the same. Off, every
// call reaches GL as the engine makes it, for tests comparing both paths' frames.
void SetDrawShortcuts(bool on);

// Drops every injection and the recorder; shortcuts are on again.
void ResetTestHooks();

} // namespace d3d9
