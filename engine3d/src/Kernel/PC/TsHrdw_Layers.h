#pragma once
// Where the device's life reaches the shader, texture and tool layers and the display manager.
// Every entry is set; the callers still step over a null one (and the copy to the screen then
// gives false), so that the device's life does not depend on which layers are linked.

#include "kernel/TsHrdwRaster.h"

struct HrdwLayers {
    void (*initShader)();
    void (*shutShader)();
    void (*initTexture)();
    void (*shutTexture)();
    void (*releaseTexturesForReset)();
    bool (*restoreTexturesAfterReset)();
    // Releases the tool quads' programs and buffers.
    void (*shutTools)();
    // Binds the null vertex and pixel programs (ids 0 and 1).
    void (*bindNullPrograms)();
    // The raster named by Hrdw::SetFrameRaster, the source of the copy to the screen.
    Hrdw::RasterId (*frameRaster)();
    // The copy's render and sampler states, through the engine's state ids; no texture on stage 1.
    void (*setCopyStates)();
    // Uploads the half-texel offset to the copy program's register 0 and draws the textured quad.
    void (*drawCopyQuad)(const float offset[2]);
};

extern const HrdwLayers kHrdwLayers;
