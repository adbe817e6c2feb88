#pragma once
// The raster records behind raster ids, and the format choices by bit count.

#include "d3d9/Direct3D9.h"
#include "kernel/TsHrdwRaster.h"

#include <cstdint>

namespace Hrdw {

struct Raster {
    std::uint8_t inused;
    int width;
    int height;
    D3DFORMAT colorFormat;
    // As asked of CreateRaster, not the format's.
    int colorBits;
    D3DFORMAT depthFormat;
    // Made with the second target, which a reset re-creates.
    std::uint8_t hasSecond;
    IDirect3DTexture9* tex;
    IDirect3DSurface9* surf;
    IDirect3DSurface9* depth;
    IDirect3DTexture9* depthTex;
    IDirect3DSurface9* depthSurf;
};

// Null, with an assertion, for an id that names no raster in use.
Raster* GetRaster(RasterId inId);
// The raster SetRaster last made current; -1 for none.
RasterId GetCurRaster();

// The last colour format of that bit count the adapter accepts as a render target; UNKNOWN
// for none.
D3DFORMAT GetRasterColorFormat(int bits);
// From 32 bits down to 24 and 16 until a depth format matching the colour format is accepted.
D3DFORMAT ChooseDepthFormat(int bits, D3DFORMAT colorFormat);
// The depth and stencil bits of a depth format; 0 and 0 for any other format.
void GetDepthFormatBits(D3DFORMAT format, int* depthBits, int* stencilBits);
// Bytes of one pixel of a colour format.
int GetColorFormatPixelSize(D3DFORMAT format);

} // namespace Hrdw
