#pragma once
// The layer's side of the test hooks (d3d9/TestHooks.h): what a test injected, and the recorder.

#include "d3d9/TestHooks.h"

namespace d3d9 {

// True when the call must fail now, with the injected result.
bool TakeInjectedFailure(Call call, HRESULT* result);
HRESULT InjectedCooperativeLevel();
// A successful Reset brings a device that could be reset back to D3D_OK.
void OnSuccessfulReset();
const D3DCAPS9* InjectedCaps();
// False when nothing of the kind is injected.
bool InjectedFormats(const D3DFORMAT** formats, UINT* count);
bool InjectedDisplayModes(const D3DDISPLAYMODE** modes, UINT* count);
void Record(const char* call);
void CountShaderCall();
void CountScene();
bool DrawShortcutsOn();

} // namespace d3d9
