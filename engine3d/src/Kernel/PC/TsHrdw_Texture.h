#pragma once
// The texture table behind the texture handles, and its start, shutdown and reset steps.

#include "TsHrdw_HandleTable.h"
#include "d3d9/Direct3D9.h"

#include <cstdint>

namespace Hrdw {

struct TextureRecord {
    IDirect3DTexture9* texture;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t levels;
    std::uint32_t usage;
    std::uint32_t pool;
    std::uint32_t format;
    std::uint8_t validData;
};

extern HandleTable<TextureRecord> textureA;

} // namespace Hrdw

void Hrdw_InitTexture();
void Hrdw_ShutTexture();
void ReleaseTexturesForReset();
bool RestoreTexturesAfterReset();
