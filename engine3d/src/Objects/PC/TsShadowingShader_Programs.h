#pragma once
// The programs, declarations, per-vertex and per-face scratch bytes and the volume built last that
// every shadow caster shares: made with the first caster, freed with the last.

#include "core/TsCore_STL_I.h"
#include "kernel/TsHrdwShader.h"
#include "kernel/TsHrdwStream.h"
#include "objects/TsShadowVolume.h"

#include <cstdint>

namespace ts::dpy {

struct ShadowingShared {
    Hrdw::ShaderId vsVolume;
    Hrdw::ShaderId psVolume;
    Hrdw::ShaderId vsDebug;
    Hrdw::ShaderId psDebug;
    Hrdw::ShaderId vsCorrectionDir;
    Hrdw::ShaderId vsCorrectionPoint;
    Hrdw::ShaderId psCorrection;
    Hrdw::DeclId declVolume;     // 4-float positions, stride 16
    Hrdw::DeclId declCorrection; // 3-float position and normal, stride 24
    ts::sysvector<std::uint8_t>* vtxLit;
    ts::sysvector<std::uint8_t>* faceFlags;
    // Built here, then only the vertices built are sent to the caster's buffers.
    ts::sysvector<ShadowCorrectionVertex>* correction;
    ts::sysvector<ts::math::Vec4>* volume;
};

// Vertex registers of the volume, debug and correction programs.
struct HLSLVSMapping {
    float vpm[16];
};
struct HLSLVSMappingDBG {
    float vpm[16];
    float color[4];
};
struct HLSLVSMappingCorrection {
    float vpm[16];
    float lightInvDir[3];
    float unused;
};

// The first call sets everything up; each call must be matched by ReleaseShadowingShared.
ShadowingShared& AcquireShadowingShared();
ShadowingShared& GetShadowingShared();
void ReleaseShadowingShared();

} // namespace ts::dpy
