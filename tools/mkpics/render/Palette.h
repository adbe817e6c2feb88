#pragma once
// The colours the pictures share: ink, the highlight of what the pointer is on, and one colour
// per player slot (cursors, slot markers, the selection's name plates).

#include "mkpics/Canvas.h"

namespace mkpics {

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kGrey{150, 150, 150, 255};
constexpr Rgba kHighlight{255, 215, 0, 255};
constexpr Rgba kPlayerColours[] = {{230, 40, 40, 255}, {40, 90, 240, 255}, {40, 190, 60, 255}, {240, 200, 20, 255}};

constexpr Rgba WithAlpha(const Rgba iColour, const std::uint8_t iAlpha) {
    return {iColour.r, iColour.g, iColour.b, iAlpha};
}

} // namespace mkpics
