/*
 * Fills the styles with textures and margins, and creates the graphics object that matches each
 * style. createG() is const and records nothing about its result, so one style can serve several
 * containers. The graphics keep a pointer to the style and read its textures at refresh, so the
 * style must outlive them.
 */
#include "ContainerGS.h"

#include "ContainerG.h"
#include "utils/Assert.h"

namespace {

// Indexed by slot, so the order must follow ContainerGS9PartSlot. The words become part of the
// picture names: "a_%s" gives "a_Fond" for slot 8.
constexpr const char* kNinePartWords[CONTAINER_9PART_COUNT] = {
    "BordureGauche", "BordureDroite", "BordureHaut",  "BordureBas", "CoinHautGauche",
    "CoinHautDroit", "CoinBasGauche", "CoinBasDroit", "Fond",
};

bool operator==(const Rect2i& iLeft, const Rect2i& iRight) {
    return iLeft.x == iRight.x && iLeft.y == iRight.y && iLeft.w == iRight.w && iLeft.h == iRight.h;
}

} // namespace

const Rect2i& ContainerGS::getMargin() const {
    KIT_ASSERT(mMarginGraphics == mMarginComponent);
    return mMarginComponent;
}

ContainerG* ContainerGSInvisible::createG(Container* const iContainer) const {
    return new ContainerGInvisible(this, iContainer);
}

ContainerGSSimple::ContainerGSSimple(const int iSkinTexture) : ContainerGS(1) {
    setSkinTexture(0, iSkinTexture);
}

ContainerGSSimple::ContainerGSSimple(const char* const iFileName) : ContainerGS(1) {
    setTexture(0, iFileName);
}

ContainerG* ContainerGSSimple::createG(Container* const iContainer) const {
    return new ContainerGSimple(this, iContainer);
}

ContainerGS9Part::ContainerGS9Part(const int (&iSkinTextures)[CONTAINER_9PART_COUNT], const Rect2i& iMargins,
                                   const bool iTile)
    : ContainerGS(CONTAINER_9PART_COUNT, iSkinTextures), mTile(iTile) {
    setMargins(iMargins);
}

ContainerGS9Part::ContainerGS9Part(const char* /*iKeyName*/, const char* const iPattern, const Rect2i& iMargins,
                                   const bool iTile)
    : ContainerGS(CONTAINER_9PART_COUNT), mTile(iTile) {
    setMargins(iMargins);
    for (int i = 0; i < CONTAINER_9PART_COUNT; ++i) {
        setPatternTexture(i, iPattern, kNinePartWords[i]);
    }
}

ContainerG* ContainerGS9Part::createG(Container* const iContainer) const {
    return new ContainerG9Part(this, iContainer);
}

// Writing both sets together keeps the assertion in getMargin() true.
void ContainerGS9Part::setMargins(const Rect2i& iMargins) {
    mMarginGraphics = iMargins;
    mMarginComponent = iMargins;
}
