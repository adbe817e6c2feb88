/*
 * Looks up a pixel format's channel layout by its id in a constant table.
 */
#include "TextureFormat.h"

namespace {

// Rows follow the order of TextureFormatId: id 6 finds 16 bits per pixel with shifts 10, 5, 0 and
// 15.
constexpr TextureFormat kFormats[TEXTURE_FORMAT_COUNT] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0},    {16, 8, 0, 24, 32, 8, 8, 8, 8}, {16, 8, 0, 24, 32, 8, 8, 8, 8},
    {0, 8, 16, 24, 32, 8, 8, 8, 8}, {24, 16, 8, 0, 32, 8, 8, 8, 8}, {8, 16, 24, 0, 32, 8, 8, 8, 8},
    {10, 5, 0, 15, 16, 5, 5, 5, 1}, {0, 0, 0, 0, 8, 0, 0, 0, 8},    {0, 0, 0, 0, 0, 0, 0, 0, 0},
};

} // namespace

const TextureFormat& GetTextureFormat(const int iFormat) {
    return iFormat >= 0 && iFormat < TEXTURE_FORMAT_COUNT ? kFormats[iFormat] : kFormats[TEXTURE_FORMAT_NONE];
}
