#pragma once
// Bitmaps as the packer builds them: 32-bit pictures decoded from PNG files or drawn from a text
// source, laid out as the engine's bitmap image (resources/TsBitmapImage.h) in the one format the
// engine uploads, A8R8G8B8, or as a 1-bit mask.
//
// 2D pictures carry their used size in their archive name, "_WWWW_HHHH" before the extension
// (menu\fond_0640_0480.png): the picture has that size and is stored padded with transparent
// pixels to the next powers of two.

#include "Archive.h"
#include "SourceText.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rscpack {

struct BitmapSource {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> pixels; // 0xAARRGGBB, rows top to bottom
    bool mipmaps = false;
    // Only the mask of the pixels whose alpha is at least 128, and no texture.
    bool maskOnly = false;
};

// The image; the format class says alpha when some pixel is not opaque. False, with the reason,
// for a size of 0 or above 65535, or pixels that do not match the size.
bool WriteBitmapImage(const BitmapSource& source, std::vector<std::uint8_t>* out, std::string* error);

// The picture of a PNG file, any channel layout, as 32-bit pixels.
bool LoadPng(const std::string& path, BitmapSource* out, std::string* error);

// The used size a name's "_WWWW_HHHH" suffix gives; false when it has none.
bool UsedSizeOf(const std::string& name, std::uint32_t* outWidth, std::uint32_t* outHeight);

// The picture in the top left corner of one whose sides are the next powers of two (1 for 0),
// transparent black elsewhere.
BitmapSource PadToPowersOfTwo(const BitmapSource& source);

// A picture from its text form; each line draws over what the lines above drew:
//     size W H                  (a transparent picture; or:)
//     png FILE                  (a PNG file, relative to the source's folder)
//     mipmaps | mask            (flags)
//     fill AARRGGBB
//     checker CELL AARRGGBB AARRGGBB
//     gradient TOP BOTTOM       (colours from the top row to the bottom row)
//     disc AARRGGBB             (the circle inscribed in the picture)
// Colours in hex with 0x.
bool ParseBitmapSource(const std::vector<SourceLine>& lines, const std::string& folder, BitmapSource* out,
                       std::string* error);

// The kind "bitmap": a .png file, or a text source; a name with a used-size suffix is padded.
bool ReadBitmap(const std::string& name, const std::string& sourcePath, Resource* out, std::string* error);

} // namespace rscpack
