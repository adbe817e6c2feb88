#include "Unapplied.h"

#include <cstdio>

namespace d3d9 {

namespace {

bool gReportedRenderStates[D3DRS_COUNT] = {};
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
        return (value & 0xF) == 0xF;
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
