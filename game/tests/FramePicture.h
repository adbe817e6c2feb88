#pragma once
// Compares a dumped frame with a picture of the data build drawn stretched over a rectangle.

#include "utils/Rect2i.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A picture as the data build drew it, RGBA rows top first; empty when there is none.
struct DrawnPicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;

    std::uint32_t rgb(int iX, int iY) const;
    int alpha(int iX, int iY) const { return rgba[(std::size_t(iY) * width + iX) * 4 + 3]; }
};

// The skin's picture named by what comes before its used size, as "QD_CURSOR_P1_Disabled"; a
// test failure when the data build drew none.
DrawnPicture LoadDrawnPicture(const std::string& iSkin, const std::string& iName);
// Its width and height, read from the file's header only; 0 by 0 when there is none.
std::pair<int, int> DrawnPictureSize(const std::string& iSkin, const std::string& iName);

struct PictureMatch {
    int probed = 0;
    int wrong = 0;
};

// The picture is the default skin's, named by what comes before its used size, as
// "QD_BUTTON_MENU_SOLO_Disabled". Probes lie inside the clip where the picture is locally flat,
// away from its edges, so that the renderer's filtering and rounding stay within the tolerance.
PictureMatch ComparePicture(const std::vector<std::uint32_t>& iFrame, int iFrameWidth, const std::string& iPicture,
                            const Rect2i& iRect, const Rect2i& iClip);
