/*
 * Mirrors rectangles given for the top-left panel into the other quarters, and makes the
 * containers and spell icons that the panels are built from.
 */
#include "QD_HUDLayout.h"

#include "data/QD_GameTables.h"

#include "gui/Button.h"
#include "gui/ComponentGSManager.h"
#include "gui/Container.h"

namespace {

// The icon style of spell 0 of class 0; each class has a row of QD_SPELL_COUNT.
constexpr int kFirstSpellIconStyle = 65;

} // namespace

// A 32 by 160 column at (15, 15) in a 320 by 240 panel goes, for slot 3, to x 320 - 15 - 32 = 273
// and y 240 - 15 - 160 = 65.
Rect2i QD_HUDMirror(const Rect2i& iRect, const std::uint32_t iSlot, const int iParentWidth, const int iParentHeight) {
    Rect2i mirrored = iRect;
    if (QD_HUDIsRightHand(iSlot)) {
        mirrored.x = iParentWidth - iRect.x - iRect.w;
    }
    if (iSlot == 2 || iSlot == 3) {
        mirrored.y = iParentHeight - iRect.y - iRect.h;
    }
    return mirrored;
}

bool QD_HUDIsRightHand(const std::uint32_t iSlot) {
    return iSlot == 1 || iSlot == 3;
}

Container* QD_NewHUDContainer(const Rect2i& iRect) {
    const Rect2i noMargins(0, 0, 0, 0);
    return new Container(iRect, CGS_CONTAINER_INVISIBLE, &noMargins);
}

// Rows count down from 0, so row 2 starts at y 64.
Button* QD_NewHUDIcon(const int iRow, const int iClass, const int iSpell) {
    return new Button(Rect2i(0, QD_HUD_ICON_SIZE * iRow, QD_HUD_ICON_SIZE, QD_HUD_ICON_SIZE), "",
                      iClass * QD_SPELL_COUNT + iSpell + kFirstSpellIconStyle, "", 0);
}
