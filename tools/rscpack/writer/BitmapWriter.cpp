#include "rscpack/BitmapSource.h"

#include "resources/TsBitmapImage.h"
#include "resources/TsRscImage.h"

#include <algorithm>
#include <cstring>
#include <stb_image.h>

namespace rscpack {

namespace {

std::uint32_t PowerOfTwoAtLeast(const std::uint32_t value) {
    std::uint32_t power = 1;
    while (power < value) {
        power *= 2;
    }
    return power;
}

bool IsDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](const char c) { return c >= '0' && c <= '9'; });
}

} // namespace

bool WriteBitmapImage(const BitmapSource& source, std::vector<std::uint8_t>* out, std::string* error) {
    if (source.width == 0 || source.height == 0 || source.width > 0xFFFF || source.height > 0xFFFF) {
        *error = "a bitmap needs 1 to 65535 pixels on each side";
        return false;
    }
    if (source.pixels.size() != std::size_t(source.width) * source.height) {
        *error = "the pixels do not match the size";
        return false;
    }
    ts::rsc::BitmapHeader header{};
    header.tag = ts::rsc::kBitmapFormat.tag;
    header.variant = ts::rsc::kBitmapFormat.variant;
    header.width = static_cast<std::uint16_t>(source.width);
    header.height = static_cast<std::uint16_t>(source.height);
    header.format = ts::rsc::BITMAP_A8R8G8B8;
    const bool alpha =
        std::any_of(source.pixels.begin(), source.pixels.end(), [](const std::uint32_t p) { return p >> 24 != 0xFF; });
    header.flags = static_cast<std::uint16_t>((source.mipmaps ? ts::rsc::BITMAP_MIPMAPS : 0) |
                                              (source.maskOnly ? ts::rsc::BITMAP_MASK_ONLY : 0) |
                                              (alpha ? ts::rsc::kBitmapClassAlpha << ts::rsc::kBitmapClassShift : 0));
    std::vector<std::uint8_t> image(sizeof(header) + ts::rsc::BitmapDataBSize(header), 0);
    std::memcpy(image.data(), &header, sizeof(header));
    std::uint8_t* const data = image.data() + sizeof(header);
    for (std::size_t i = 0; i < source.pixels.size(); ++i) {
        if (!source.maskOnly) {
            // The ARGB word little endian: B, G, R, A.
            std::memcpy(data + i * 4, &source.pixels[i], 4);
        } else if (source.pixels[i] >> 24 >= 0x80) {
            data[i / 8] = static_cast<std::uint8_t>(data[i / 8] | (1u << (i % 8)));
        }
    }
    *out = std::move(image);
    return true;
}

bool LoadPng(const std::string& path, BitmapSource* out, std::string* error) {
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* const rgba = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (rgba == nullptr) {
        // The library gives no reason for some damage, and its reason may be an earlier picture's.
        *error = path + ": cannot decode the picture (damaged, or not a PNG file)";
        return false;
    }
    BitmapSource picture;
    picture.width = static_cast<std::uint32_t>(width);
    picture.height = static_cast<std::uint32_t>(height);
    picture.pixels.resize(std::size_t(width) * height);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const stbi_uc* const p = rgba + i * 4;
        picture.pixels[i] = std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    }
    stbi_image_free(rgba);
    *out = std::move(picture);
    return true;
}

bool UsedSizeOf(const std::string& name, std::uint32_t* const outWidth, std::uint32_t* const outHeight) {
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot <= 10 || name[dot - 5] != '_' || name[dot - 10] != '_') {
        return false;
    }
    const std::string width = name.substr(dot - 9, 4);
    const std::string height = name.substr(dot - 4, 4);
    if (!IsDigits(width) || !IsDigits(height)) {
        return false;
    }
    *outWidth = static_cast<std::uint32_t>(std::stoul(width));
    *outHeight = static_cast<std::uint32_t>(std::stoul(height));
    return true;
}

BitmapSource PadToPowersOfTwo(const BitmapSource& source) {
    BitmapSource padded = source;
    padded.width = PowerOfTwoAtLeast(source.width);
    padded.height = PowerOfTwoAtLeast(source.height);
    padded.pixels.assign(std::size_t(padded.width) * padded.height, 0);
    for (std::uint32_t y = 0; y < source.height; ++y) {
        std::copy_n(source.pixels.begin() + std::size_t(y) * source.width, source.width,
                    padded.pixels.begin() + std::size_t(y) * padded.width);
    }
    return padded;
}

} // namespace rscpack
