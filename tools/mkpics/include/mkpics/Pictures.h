#pragma once
// The front end's pictures by the file names the game's styles and the kit ask for: every
// picture of a skin in that skin's colours, and the mouse pointer and logos.

#include "mkpics/Canvas.h"

#include <functional>
#include <string>
#include <vector>

namespace mkpics {

struct Picture {
    std::string name; // as asked for, without the used-size suffix
    int width;
    int height;
    std::function<void(Canvas&)> draw;
};

// The colours of the frames, lifts and plain buttons; pictures behind captions stay light.
struct SkinLook {
    const char* name;
    Rgba light;
    Rgba dark;
};

// "Default" first, then a second skin.
const std::vector<SkinLook>& Skins();

std::vector<Picture> SkinPictures(const SkinLook& iSkin, const CaptionFont& iFont);
// "mouse.png", "logo.png" and "logo2.png".
std::vector<Picture> ImagePictures(const CaptionFont& iFont);

} // namespace mkpics
