#pragma once
// Compares a dumped frame with a picture of the data build drawn stretched over a rectangle.

#include "utils/Rect2i.h"

#include <cstdint>
#include <string>
#include <vector>

struct PictureMatch {
    int probed = 0;
    int wrong = 0;
};

// The picture is the default skin's, named by what comes before its used size, as
// "QD_BUTTON_MENU_SOLO_Disabled". Probes lie inside the clip where the picture is locally flat,
// away from its edges, so that the renderer's filtering and rounding stay within the tolerance.
PictureMatch ComparePicture(const std::vector<std::uint32_t>& iFrame, int iFrameWidth, const std::string& iPicture,
                            const Rect2i& iRect, const Rect2i& iClip);
