#pragma once
// The tool quad for full-screen copy and overlay passes: two vertex streams (textured and
// plain), four programs (a colour pair and a textured pair), their binding and the draw.
// Everything is created on first use and released by Hrdw::Shut.
//
// A copy pass: the source texture on stage 0, the states and the target, register 0 through
// UpdateCopyMapping, then SetCopyStream, SetCopyShaders and DrawCopyQuad.

#include "TsHrdwRaster.h"

namespace Hrdw {

// The raster CopyBackToFront draws onto the screen; the display manager names its in-frame
// raster here before each copy. -1 for none.
void SetFrameRaster(RasterId id);
RasterId GetFrameRaster();

namespace tools {

// Register 0 of the colour vertex program: "color".
struct VsCopyMapping {
    float color[4];
};

// Register 0 of the textured vertex program: "pOffsetTexCoord".
struct VsCopyMappingTex {
    float offsetTexCoord[2];
    float unused[2];
};

void SetCopyStream(bool textured);
// In running modes 0 and 1 the pixel program is stage 0's texture (textured) or nothing.
void SetCopyShaders(bool textured, bool vertexProgram, bool pixelProgram);
// Two triangles covering the viewport at depth 0.5, texture coordinates (0, 0) at the top left.
void DrawCopyQuad();
// Vertex register 0.
void UpdateCopyMapping(const float layout[4]);
void Release();

} // namespace tools

} // namespace Hrdw
