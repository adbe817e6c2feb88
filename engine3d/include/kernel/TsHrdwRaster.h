#pragma once
// Rasters (render-target textures with their depth-stencil surface and an optional second
// target) and window targets (a swap chain per window, windowed only); the scene, viewport and
// clear; the default states of every flush.

#include "win32/Types.h"

#include <cstdint>

namespace Hrdw {

// Indices into the raster and target tables; -1 for none or a failure.
using RasterId = int;
using TargetId = int;

enum ClearFlags : std::uint8_t {
    CLEAR_STENCIL = 0x1,
    CLEAR_COLOR = 0x2,
    CLEAR_DEPTH = 0x4,
};

// Colour bits 16, 24 or 32; depth bits 0 for none. The second target exists only with depth.
RasterId CreateRaster(int width, int height, int colorBits, int depthBits, bool second);
bool ReleaseRaster(RasterId id);
bool ResizeRaster(RasterId id, int width, int height);
int GetRasterWidth(RasterId id);
int GetRasterHeight(RasterId id);
// Each output may be null; nothing is written for an unknown raster.
void GetRasterDepthInfo(RasterId id, int* colorBits, int* depthBits, int* stencilBits);
// Rows packed top first, at the pixel size of the raster's format (4 bytes for 24 and 32 bits,
// 2 for 16).
bool ReadRaster(void* pixels, RasterId id);
bool WriteRaster(const void* pixels, RasterId id);
// The raster's texture (or its second one) on a texture stage.
bool SetSource(RasterId id, int stage, bool second);
// The raster as render target 0 (or its second surface alone), with its depth; the second
// surface as render target 1 too in running mode 3. The second surface alone is given only in
// running mode 3: otherwise the call binds what it can and returns false, the raster becoming
// current below mode 3 and not in mode 3.
bool SetRaster(RasterId id, bool withSecond, bool secondOnly);

// A width or height of 0 takes the window's client size.
TargetId CreateTarget(HWND window, int width, int height);
bool ReleaseTarget(TargetId id);
bool ResizeTarget(TargetId id, int width, int height);
int GetTargetWidth(TargetId id);
int GetTargetHeight(TargetId id);
// The target that EndScene presents.
bool SetTarget(TargetId id);

bool BeginScene();
// Presents; false when there is nothing to present to or the device was lost.
bool EndScene();
void SetViewPort(unsigned x, unsigned y, unsigned width, unsigned height, float minZ, float maxZ);
// Flags of ClearFlags; colour 0xAARRGGBB.
void ClearRaster(std::uint8_t flags, std::uint32_t color, float z);
void SetDefaultStates();
// Copies the frame's raster onto the screen's back buffer: a blit at the same size, a drawn quad otherwise.
bool CopyBackToFront();

} // namespace Hrdw
