#include "rscpack/BitmapSource.h"

#include "resources/TsRscImage.h"

#include <charconv>
#include <filesystem>

namespace rscpack {

namespace {

bool ParseColour(const std::string& field, std::uint32_t* const out) {
    if (field.size() <= 2 || field[0] != '0' || (field[1] != 'x' && field[1] != 'X')) {
        return false;
    }
    const char* const end = field.data() + field.size();
    const auto [stop, status] = std::from_chars(field.data() + 2, end, *out, 16);
    return status == std::errc() && stop == end;
}

// Colour fields from the first on, exactly count of them after first.
bool Colours(const SourceLine& line, const std::size_t first, const std::size_t count, std::uint32_t* const out) {
    if (line.fields.size() != first + count) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!ParseColour(line.fields[first + i], out + i)) {
            return false;
        }
    }
    return true;
}

std::uint32_t Blend(const std::uint32_t top, const std::uint32_t bottom, const float t) {
    std::uint32_t result = 0;
    for (std::uint32_t shift = 0; shift < 32; shift += 8) {
        const float a = float((top >> shift) & 0xFF);
        const float b = float((bottom >> shift) & 0xFF);
        result |= std::uint32_t(a + (b - a) * t + 0.5f) << shift;
    }
    return result;
}

// Draws one line over the picture; false for a line it does not know or cannot read.
bool Draw(const SourceLine& line, const std::string& folder, BitmapSource* picture, std::string* error) {
    const std::string& keyword = line.fields[0];
    const std::size_t fields = line.fields.size();
    std::uint32_t colours[2] = {};
    BitmapSource& p = *picture;
    if (keyword == "size" && fields == 3) {
        if (!ParseUInt32(line.fields[1], &p.width) || !ParseUInt32(line.fields[2], &p.height) || p.width > 0xFFFF ||
            p.height > 0xFFFF) {
            return false;
        }
        p.pixels.assign(std::size_t(p.width) * p.height, 0);
        return true;
    }
    if (keyword == "png" && fields == 2) {
        BitmapSource loaded;
        if (!LoadPng((std::filesystem::path(folder) / line.fields[1]).string(), &loaded, error)) {
            return false;
        }
        p.width = loaded.width;
        p.height = loaded.height;
        p.pixels = std::move(loaded.pixels);
        return true;
    }
    if ((keyword == "mipmaps" || keyword == "mask") && fields == 1) {
        p.mipmaps |= keyword == "mipmaps";
        p.maskOnly |= keyword == "mask";
        return true;
    }
    if (keyword == "fill" && Colours(line, 1, 1, colours)) {
        p.pixels.assign(p.pixels.size(), colours[0]);
        return true;
    }
    std::uint32_t cell = 0;
    if (keyword == "checker" && fields == 4 && ParseUInt32(line.fields[1], &cell) && cell != 0 &&
        Colours(line, 2, 2, colours)) {
        for (std::uint32_t y = 0; y < p.height; ++y) {
            for (std::uint32_t x = 0; x < p.width; ++x) {
                p.pixels[std::size_t(y) * p.width + x] = colours[(x / cell + y / cell) % 2];
            }
        }
        return true;
    }
    if (keyword == "gradient" && Colours(line, 1, 2, colours)) {
        for (std::uint32_t y = 0; y < p.height; ++y) {
            const float t = p.height > 1 ? float(y) / float(p.height - 1) : 0.0f;
            std::fill_n(p.pixels.begin() + std::size_t(y) * p.width, p.width, Blend(colours[0], colours[1], t));
        }
        return true;
    }
    if (keyword == "disc" && Colours(line, 1, 1, colours)) {
        const float cx = p.width * 0.5f;
        const float cy = p.height * 0.5f;
        const float r = std::min(cx, cy);
        for (std::uint32_t y = 0; y < p.height; ++y) {
            for (std::uint32_t x = 0; x < p.width; ++x) {
                const float dx = x + 0.5f - cx;
                const float dy = y + 0.5f - cy;
                if (dx * dx + dy * dy <= r * r) {
                    p.pixels[std::size_t(y) * p.width + x] = colours[0];
                }
            }
        }
        return true;
    }
    return false;
}

} // namespace

bool ParseBitmapSource(const std::vector<SourceLine>& lines, const std::string& folder, BitmapSource* out,
                       std::string* error) {
    BitmapSource picture;
    for (const SourceLine& line : lines) {
        std::string reason;
        if (!Draw(line, folder, &picture, &reason)) {
            *error = LineError(line, reason.empty() ? "cannot read " + line.fields[0] : reason);
            return false;
        }
    }
    *out = std::move(picture);
    return true;
}

bool ReadBitmap(const std::string& name, const std::string& sourcePath, Resource* out, std::string* error) {
    BitmapSource picture;
    std::string reason;
    const std::filesystem::path path(sourcePath);
    if (path.extension() == ".png") {
        if (!LoadPng(sourcePath, &picture, error)) {
            return false;
        }
    } else {
        std::vector<SourceLine> lines;
        if (!ReadSourceFile(sourcePath, &lines)) {
            *error = "cannot read " + sourcePath;
            return false;
        }
        if (!ParseBitmapSource(lines, path.parent_path().string(), &picture, &reason)) {
            *error = sourcePath + ": " + reason;
            return false;
        }
    }
    std::uint32_t usedWidth = 0;
    std::uint32_t usedHeight = 0;
    if (UsedSizeOf(name, &usedWidth, &usedHeight)) {
        if (usedWidth != picture.width || usedHeight != picture.height) {
            *error = sourcePath + ": the picture is " + std::to_string(picture.width) + "x" +
                     std::to_string(picture.height) + ", its name says " + std::to_string(usedWidth) + "x" +
                     std::to_string(usedHeight);
            return false;
        }
        picture = PadToPowersOfTwo(picture);
    }
    if (!WriteBitmapImage(picture, &out->image, &reason)) {
        *error = sourcePath + ": " + reason;
        return false;
    }
    out->name = ArchiveName(name);
    out->classUID = ts::rsc::kBitmapFormat.classUID;
    return true;
}

} // namespace rscpack
