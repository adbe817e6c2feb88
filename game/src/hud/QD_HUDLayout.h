#pragma once
// Where the heads-up display puts things: every rectangle of a panel is given for the top-left
// panel and mirrored by the avatar's arena slot inside its parent.

#include "utils/Rect2i.h"

#include <cstdint>

class Button;
class Container;

constexpr int QD_HUD_WIDTH = 640;
constexpr int QD_HUD_HEIGHT = 480;
constexpr int QD_HUD_PANEL_WIDTH = QD_HUD_WIDTH / 2;
constexpr int QD_HUD_PANEL_HEIGHT = QD_HUD_HEIGHT / 2;
constexpr int QD_HUD_ICON_SIZE = 32;

// Slot 1 mirrors across the vertical axis, slot 2 across the horizontal one, slot 3 both.
Rect2i QD_HUDMirror(const Rect2i& iRect, std::uint32_t iSlot, int iParentWidth, int iParentHeight);
// The right-hand panels are those of the slots 1 and 3.
bool QD_HUDIsRightHand(std::uint32_t iSlot);
// An invisible container without margins, as every container of the display is.
Container* QD_NewHUDContainer(const Rect2i& iRect);
// The icon of the class's spell (0-14 in its book) at the row of a column: 32 by 32, without
// caption, in font 0.
Button* QD_NewHUDIcon(int iRow, int iClass, int iSpell);
