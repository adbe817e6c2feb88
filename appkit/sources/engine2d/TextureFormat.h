#pragma once
// The kit's pixel formats: where each channel sits in a pixel and how many bits it has.

#include <cstdint>

enum TextureFormatId : int {
    TEXTURE_FORMAT_NONE = 0,
    TEXTURE_FORMAT_A8R8G8B8 = 1,
    // A8R8G8B8 as well: memory textures of the 3D engine lock as this one.
    TEXTURE_FORMAT_A8R8G8B8_IMAGE = 2,
    TEXTURE_FORMAT_A8B8G8R8 = 3,
    TEXTURE_FORMAT_R8G8B8A8 = 4,
    TEXTURE_FORMAT_B8G8R8A8 = 5,
    TEXTURE_FORMAT_A1R5G5B5 = 6,
    TEXTURE_FORMAT_A8 = 7,
    TEXTURE_FORMAT_NONE_2 = 8,
    TEXTURE_FORMAT_COUNT = 9,
};

struct TextureFormat {
    std::uint8_t shiftR, shiftG, shiftB, shiftA;
    std::uint8_t bitsPerPixel;
    std::uint8_t bitsR, bitsG, bitsB, bitsA;
};

// The row of the format; the empty row for a value outside the table.
const TextureFormat& GetTextureFormat(int iFormat);
