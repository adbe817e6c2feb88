#include "Screens.h"

#include "Palette.h"
#include "ShownLayout.h"

#include <iterator>

namespace mkpics {

namespace {

static_assert(std::size(kMenuWords) == shown::kEntryCount);

// A rim of that colour and width around a fill, both with rounded corners.
void Plate(Canvas& c, const shown::Box& iBox, const float iRadius, const Rgba iRim, const Rgba iFill) {
    const float rim = 2;
    c.roundedRect(float(iBox.x), float(iBox.y), float(iBox.w), float(iBox.h), iRadius, iRim);
    c.roundedRect(iBox.x + rim, iBox.y + rim, iBox.w - 2 * rim, iBox.h - 2 * rim, iRadius - rim, iFill);
}

shown::Box Inset(const shown::Box& iBox, const int iX, const int iY) {
    return {iBox.x + iX, iBox.y + iY, iBox.w - 2 * iX, iBox.h - 2 * iY};
}

Point Middle(const shown::Box& iBox) {
    return {iBox.x + iBox.w / 2.0f, iBox.y + iBox.h / 2.0f};
}

} // namespace

void MenuField(Canvas& c, const SkinLook& iSkin) {
    // Row by row only: the archive stores such a field in a few bytes a row.
    c.gradient(Mix(iSkin.dark, kBlack, 0.15f), Mix(iSkin.dark, kBlack, 0.7f));
}

void MenuEntries(Canvas& c, const SkinLook& iSkin, const CaptionFont& iFont, const int iLit) {
    for (int i = 0; i < shown::kEntryCount; ++i) {
        const shown::Box plate = Inset(shown::Entry(i), 3, 2);
        const bool lit = i == iLit;
        if (lit) {
            Plate(c, plate, 12, Mix(kHighlight, kWhite, 0.4f), Mix(kHighlight, iSkin.dark, 0.1f));
        } else {
            Plate(c, plate, 12, WithAlpha(Mix(iSkin.dark, iSkin.light, 0.45f), 230),
                  WithAlpha(Mix(iSkin.dark, kBlack, 0.25f), 215));
        }
        const Rgba ink = lit ? Mix(iSkin.dark, kBlack, 0.55f) : iSkin.light;
        c.text(iFont, kMenuWords[i], Middle(plate), plate.w - 24, plate.h - 6, ink);
    }
}

void SelectionField(Canvas& c, const SkinLook& iSkin) {
    MenuField(c, iSkin);
    for (int slot = 0; slot < shown::kSlotCount; ++slot) {
        // The two labels of a row overlap: each plate keeps to its own side of the middle.
        const shown::Box label = shown::Label(slot);
        const bool left = slot % 2 == 0;
        const int middle = shown::kScreenWidth / 2;
        const shown::Box side = left ? shown::Box{label.x, label.y, middle - 2 - label.x, label.h}
                                     : shown::Box{middle + 2, label.y, label.x + label.w - middle - 2, label.h};
        const shown::Box plate = Inset(side, 1, 1);
        Plate(c, plate, 8, Mix(iSkin.dark, iSkin.light, 0.35f), Mix(iSkin.dark, kBlack, 0.45f));
        // The slot's colour at the plate's outer end, as on its marker and cursor.
        const int accentX = left ? plate.x + 4 : plate.x + plate.w - 10;
        c.roundedRect(float(accentX), plate.y + 5.0f, 6, plate.h - 10.0f, 3, kPlayerColours[slot]);
    }
}

void NoticeBack(Canvas& c, const SkinLook& iSkin) {
    const Rgba back = Mix(iSkin.light, kWhite, 0.55f);
    c.gradient(back, back);
}

} // namespace mkpics
