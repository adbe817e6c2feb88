#pragma once
// The image of a bitmap (class kBitmapFormat), shared by the engine's reader and the packer's
// writer. Little endian:
//
//   BitmapHeader, then either width x height pixels of 4 bytes, rows top to bottom, or (mask
//   only) width x height bits, pixel (x, y) being bit (x + y * width) % 8, least significant
//   first, of byte (x + y * width) / 8.

#include <cstdint>

namespace ts::rsc {

struct BitmapHeader {
    std::uint32_t tag;
    std::uint32_t variant;
    std::uint16_t width;
    std::uint16_t height;
    std::uint16_t aux0; // not interpreted
    std::uint16_t aux1; // not interpreted
    std::uint16_t format;
    std::uint16_t flags;
    std::uint32_t unused;
};
static_assert(sizeof(BitmapHeader) == 24);

// Texture format codes of the hardware layer. Only A8R8G8B8 (bytes B, G, R, A) makes a texture.
enum BitmapFormat : std::uint16_t {
    BITMAP_A8R8G8B8 = 0,
    BITMAP_P8 = 1,
    BITMAP_A16B16G16R16F = 2,
    BITMAP_A8 = 3,
    BITMAP_A8P8 = 4,
};

enum BitmapFlags : std::uint16_t {
    BITMAP_MIPMAPS = 0x1,
    BITMAP_CLASS_MASK = 0x6, // the format class, shifted by kBitmapClassShift
    BITMAP_MASK_ONLY = 0x8,
};
inline constexpr unsigned kBitmapClassShift = 1;
// The class of a texture with alpha, which the display states blend.
inline constexpr std::uint16_t kBitmapClassAlpha = 2;

inline constexpr std::uint32_t kBitmapBytesPerPixel = 4;

// Bytes an image with this header holds after it.
inline std::uint64_t BitmapDataBSize(const BitmapHeader& inHeader) {
    const std::uint64_t pixels = std::uint64_t(inHeader.width) * inHeader.height;
    return (inHeader.flags & BITMAP_MASK_ONLY) != 0 ? (pixels + 7) / 8 : pixels * kBitmapBytesPerPixel;
}

} // namespace ts::rsc
