#include "FramePicture.h"
#include "testing/BuildFolder.h"

#include <stb_image.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

constexpr int kFlatTolerance = 6;
constexpr int kDrawnTolerance = 10;

bool Near(const std::uint32_t iA, const std::uint32_t iB, const int iTolerance) {
    for (int shift = 0; shift <= 16; shift += 8) {
        if (std::abs(int(iA >> shift & 0xFF) - int(iB >> shift & 0xFF)) > iTolerance) {
            return false;
        }
    }
    return true;
}

} // namespace

std::uint32_t DrawnPicture::rgb(const int iX, const int iY) const {
    const unsigned char* const p = &rgba[(std::size_t(iY) * width + iX) * 4];
    return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
}

namespace {

// The file the data build drew for the name; empty, with a test failure, when there is none.
std::filesystem::path DrawnPictureFile(const std::string& iSkin, const std::string& iName) {
    const std::filesystem::path folder = tstest::BuildFolder() / "data" / "pictures" / "skins" / iSkin;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(folder, missing)) {
        const std::string file = entry.path().filename().string();
        // The name, then "_WWWW_HHHH.png".
        if (file.size() == iName.size() + 14 && file.compare(0, iName.size(), iName) == 0) {
            return entry.path();
        }
    }
    ADD_FAILURE() << "no picture " << iName << " in " << folder;
    return {};
}

} // namespace

DrawnPicture LoadDrawnPicture(const std::string& iSkin, const std::string& iName) {
    const std::filesystem::path file = DrawnPictureFile(iSkin, iName);
    DrawnPicture picture;
    int channels = 0;
    unsigned char* const pixels =
        file.empty() ? nullptr : stbi_load(file.c_str(), &picture.width, &picture.height, &channels, 4);
    if (pixels != nullptr) {
        picture.rgba.assign(pixels, pixels + std::size_t(picture.width) * picture.height * 4);
        stbi_image_free(pixels);
    }
    return picture;
}

std::pair<int, int> DrawnPictureSize(const std::string& iSkin, const std::string& iName) {
    const std::filesystem::path file = DrawnPictureFile(iSkin, iName);
    int width = 0;
    int height = 0;
    int channels = 0;
    if (file.empty() || stbi_info(file.c_str(), &width, &height, &channels) == 0) {
        return {0, 0};
    }
    return {width, height};
}

PictureMatch ComparePicture(const std::vector<std::uint32_t>& iFrame, const int iFrameWidth, const std::string& iName,
                            const Rect2i& iRect, const Rect2i& iClip) {
    const DrawnPicture picture = LoadDrawnPicture("Default", iName);
    PictureMatch match;
    if (picture.rgba.empty() || iFrame.empty()) {
        return match;
    }
    const int frameHeight = static_cast<int>(iFrame.size()) / iFrameWidth;
    for (int y = 2; y < picture.height - 2; y += 2) {
        for (int x = 2; x < picture.width - 2; x += 2) {
            const std::uint32_t drawn = picture.rgb(x, y);
            bool flat = true;
            for (int dy = -2; dy <= 2 && flat; ++dy) {
                for (int dx = -2; dx <= 2 && flat; ++dx) {
                    flat = picture.alpha(x + dx, y + dy) == 255 &&
                           Near(picture.rgb(x + dx, y + dy), drawn, kFlatTolerance);
                }
            }
            const int frameX = iRect.x + (2 * x + 1) * iRect.w / (2 * picture.width);
            const int frameY = iRect.y + (2 * y + 1) * iRect.h / (2 * picture.height);
            const bool inside = iClip.x <= frameX && frameX < iClip.x + iClip.w && iClip.y <= frameY &&
                                frameY < iClip.y + iClip.h && frameX < iFrameWidth && frameY < frameHeight;
            if (!flat || !inside) {
                continue;
            }
            ++match.probed;
            const std::uint32_t shown = iFrame[std::size_t(frameY) * iFrameWidth + std::size_t(frameX)] & 0xFFFFFF;
            match.wrong += Near(shown, drawn, kDrawnTolerance) ? 0 : 1;
        }
    }
    return match;
}
