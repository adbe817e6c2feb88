#include "Unapplied.h"

#include <cstdio>

namespace d3d9 {

namespace {

// 1.0f: GL's point size, which the device never changes.
constexpr DWORD kPointSizeOne = 0x3F800000;

bool gReportedRenderStates[D3DRS_COUNT] = {};
bool gReportedStageStates[kCombinedStages][D3DTSS_COUNT] = {};
bool gReportedSamplerStates[D3DSAMP_COUNT] = {};
bool gReportedLineBias = false;
bool gReportedPalette = false;

} // namespace

bool IsRenderStateApplied(const D3DRENDERSTATETYPE state, const DWORD value) {
    switch (state) {
    case D3DRS_SHADEMODE:
        return value == D3DSHADE_GOURAUD;
    case D3DRS_FOGENABLE:
    case D3DRS_CLIPPLANEENABLE:
    case D3DRS_POINTSPRITEENABLE:
    case D3DRS_TWOSIDEDSTENCILMODE:
    case D3DRS_SRGBWRITEENABLE:
        return value == FALSE;
    case D3DRS_COLORWRITEENABLE1:
    case D3DRS_COLORWRITEENABLE2:
    case D3DRS_COLORWRITEENABLE3:
        return (value & 0xF) == 0xF;
    // Read by the stage combines and the fixed vertex path only, which draw with neither.
    case D3DRS_TEXTUREFACTOR:
        return value == 0xFFFFFFFF;
    case D3DRS_VERTEXBLEND:
        return value == 0;
    case D3DRS_POINTSIZE:
        return value == kPointSizeOne;
    default:
        // Texture coordinate wrapping, in both ranges of WRAP states.
        if ((state >= D3DRS_WRAP0 && state <= D3DRS_WRAP7) || (state >= D3DRS_WRAP8 && state <= D3DRS_WRAP15)) {
            return value == 0;
        }
        return true;
    }
}

bool IsSamplerStateApplied(const D3DSAMPLERSTATETYPE state, const DWORD value, const bool mirrorOnceAvailable) {
    switch (state) {
    case D3DSAMP_ADDRESSU:
    case D3DSAMP_ADDRESSV:
        return value != D3DTADDRESS_MIRRORONCE || mirrorOnceAvailable;
    case D3DSAMP_BORDERCOLOR:
    case D3DSAMP_MIPMAPLODBIAS:
    case D3DSAMP_MAXMIPLEVEL:
    case D3DSAMP_SRGBTEXTURE:
        return value == 0;
    case D3DSAMP_MAXANISOTROPY:
        return value <= 1;
    default:
        return true;
    }
}

namespace {

// A modulate of the texture by the diffuse colour, either way round, as the fixed path draws it.
bool IsModulate(const DWORD* const stage, const D3DTEXTURESTAGESTATETYPE op, const D3DTEXTURESTAGESTATETYPE arg1,
                const D3DTEXTURESTAGESTATETYPE arg2) {
    const auto diffuse = [](const DWORD arg) { return arg == D3DTA_DIFFUSE || arg == D3DTA_CURRENT; };
    const DWORD a = stage[arg1];
    const DWORD b = stage[arg2];
    return stage[op] == D3DTOP_MODULATE &&
           ((a == D3DTA_TEXTURE && diffuse(b)) || (b == D3DTA_TEXTURE && diffuse(a)));
}

void ReportUnappliedStageState(const DWORD stage, const D3DTEXTURESTAGESTATETYPE state, const DWORD value) {
    if (!gReportedStageStates[stage][state]) {
        gReportedStageStates[stage][state] = true;
        std::fprintf(stderr, "d3d9: texture stage %lu state %lu = 0x%lX is recorded but not applied\n",
                     static_cast<unsigned long>(stage), static_cast<unsigned long>(state),
                     static_cast<unsigned long>(value));
    }
}

} // namespace

void ReportUnappliedStageCombines(const DWORD (*const stages)[D3DTSS_COUNT]) {
    const DWORD* const first = stages[0];
    if (first[D3DTSS_COLOROP] == D3DTOP_DISABLE) {
        return;
    }
    if (!IsModulate(first, D3DTSS_COLOROP, D3DTSS_COLORARG1, D3DTSS_COLORARG2)) {
        ReportUnappliedStageState(0, D3DTSS_COLOROP, first[D3DTSS_COLOROP]);
    }
    if (!IsModulate(first, D3DTSS_ALPHAOP, D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2)) {
        ReportUnappliedStageState(0, D3DTSS_ALPHAOP, first[D3DTSS_ALPHAOP]);
    }
    // The first disabled stage ends the cascade.
    if (stages[1][D3DTSS_COLOROP] != D3DTOP_DISABLE) {
        ReportUnappliedStageState(1, D3DTSS_COLOROP, stages[1][D3DTSS_COLOROP]);
    }
}

void ReportUnappliedRenderState(const D3DRENDERSTATETYPE state, const DWORD value) {
    if (state < D3DRS_COUNT && !gReportedRenderStates[state]) {
        gReportedRenderStates[state] = true;
        std::fprintf(stderr, "d3d9: render state %lu = 0x%lX is recorded but not applied\n",
                     static_cast<unsigned long>(state), static_cast<unsigned long>(value));
    }
}

void ReportUnappliedSamplerState(const D3DSAMPLERSTATETYPE state, const DWORD value) {
    if (state < D3DSAMP_COUNT && !gReportedSamplerStates[state]) {
        gReportedSamplerStates[state] = true;
        std::fprintf(stderr, "d3d9: sampler state %lu = 0x%lX is recorded but not applied\n",
                     static_cast<unsigned long>(state), static_cast<unsigned long>(value));
    }
}

void ReportUnappliedLineBias() {
    if (!gReportedLineBias) {
        gReportedLineBias = true;
        std::fprintf(stderr, "d3d9: depth bias on lines and points is not applied\n");
    }
}

void ReportUnappliedPalette() {
    if (!gReportedPalette) {
        gReportedPalette = true;
        std::fprintf(stderr, "d3d9: texture palettes are recorded but not applied\n");
    }
}

} // namespace d3d9
