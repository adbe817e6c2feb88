#pragma once
// Values the device records but does not draw with. The first use of each is reported on stderr,
// so that a draw that differs from Direct3D's never goes unnoticed.

#include "d3d9/States.h"

namespace d3d9 {

// False when the value changes what Direct3D would draw and the device does not apply it.
bool IsRenderStateApplied(D3DRENDERSTATETYPE state, DWORD value);
bool IsSamplerStateApplied(D3DSAMPLERSTATETYPE state, DWORD value, bool mirrorOnceAvailable);

// The stages whose combines the fixed path could draw with: the first, and the second that ends them.
constexpr int kCombinedStages = 2;

// Once per state for the process.
void ReportUnappliedRenderState(D3DRENDERSTATETYPE state, DWORD value);
void ReportUnappliedSamplerState(D3DSAMPLERSTATETYPE state, DWORD value);
// Of a draw through the fixed path with a texture on stage 0, which modulates it by the vertex
// colour: any other combine, once per stage state for the process.
void ReportUnappliedStageCombines(const DWORD (*stages)[D3DTSS_COUNT]);
// Once for the process: a depth bias on lines or points, which GL offsets polygons only.
void ReportUnappliedLineBias();
// Once for the process: palettes have no effect, as no paletted texture can be created.
void ReportUnappliedPalette();

} // namespace d3d9
