/*
 * Resolves a label style's colours, font and alignment at each call, so a change of skin shows at
 * the next read.
 */
#include "LabelGS.h"

#include "Skin.h"
#include "SkinManager.h"
#include "engine2d/Police.h"
#include "main/ApplicationGeneric.h"
#include "utils/Assert.h"

namespace {

Color SkinColorOr(const Color iColor, const int iSkinIndex) {
    return iSkinIndex == -1 ? iColor
                            : getApplicationGeneric()->getSkinManager()->getCurrentSkin()->getColor(iSkinIndex);
}

} // namespace

LabelGS::LabelGS(const char* /*iName*/, const int iPolice, const Color iColor, const int iFlags, const int iAlignV)
    : ComponentGS(0, 0), mPolice(iPolice), mColor(iColor), mFlags(iFlags), mAlignV(iAlignV) {}

Police* LabelGS::getPolice() const {
    return POL(mPolice);
}

int LabelGS::getPoliceSize() const {
    return getPolice()->getSize();
}

// Flags 6, for instance, give 6 & 3 = 2 with multi-line set; 3 in the low bits fails the
// assertion.
int LabelGS::getAlignH() const {
    const int iValue = mFlags & 3;
    const int iMin = 0;
    const int iMax = 2;
    KIT_ASSERT(iValue >= iMin && iValue <= iMax);
    return iValue;
}

Color LabelGS::getColor() const {
    return SkinColorOr(mColor, mColorSkinIndex);
}

Color LabelGS::getShadowColor() const {
    return SkinColorOr(mShadowColor, mShadowColorSkinIndex);
}

// Without the reset, a skin index set earlier would still win in getColor().
void LabelGS::setColor(const Color iColor) {
    mColor = iColor;
    mColorSkinIndex = -1;
}
