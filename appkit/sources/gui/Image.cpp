/*
 * Shows one picture taken either from a slot of the current skin or from a texture given directly.
 * mSkinIndex tells which: the skin's texture count marks a direct texture, and another value is a
 * slot that refresh() looks up again, so a skin change is picked up. The component's rectangle and
 * colour reach the owned picture in refresh(), which must therefore follow changes to them.
 */
#include "Image.h"

#include "Skin.h"
#include "SkinManager.h"
#include "engine2d/Engine2D.h"
#include "engine2d/Image2D.h"
#include "engine2d/Texture.h"
#include "main/ApplicationGeneric.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

namespace {

SkinManager* Skins() {
    return getApplicationGeneric()->getSkinManager();
}

Image2D* NewPicture(const Rect2i& iRect) {
    return getApplicationGeneric()->getEngine2D()->createImage2D(float(iRect.x), float(iRect.y), nullptr,
                                                                 IMAGE2D_MODE_STRETCH, float(iRect.w), float(iRect.h),
                                                                 gColorWhite, nullptr);
}

} // namespace

Image::Image(const int iX, const int iY, const int iWidth, const int iHeight, const int iSkinIndex)
    : Image(Rect2i(iX, iY, iWidth, iHeight), iSkinIndex) {}

Image::Image(const int iX, const int iY, const int iWidth, const int iHeight, Texture* const iTexture)
    : Image(Rect2i(iX, iY, iWidth, iHeight), iTexture) {}

Image::Image(const Rect2i& iRect, Texture* const iTexture)
    : Component(iRect), mPicture(NewPicture(iRect)), mSkinIndex(Skins()->getSkinTexCount()) {
    setTexture(iTexture);
}

// Only stores the slot; the texture arrives with setSkinTexture() or the first refresh().
Image::Image(const Rect2i& iRect, const int iSkinIndex)
    : Component(iRect), mPicture(NewPicture(iRect)), mSkinIndex(iSkinIndex) {}

Image::Image(const int iX, const int iY, const int iSkinIndex) : Image(Rect2i(iX, iY, 1, 1), iSkinIndex) {
    // The texture is needed at once here, because its size replaces the 1 by 1 placeholder
    // rectangle.
    setSkinTexture(iSkinIndex);
    takeTextureSize();
}

Image::Image(const int iX, const int iY, Texture* const iTexture) : Image(Rect2i(iX, iY, 1, 1), iTexture) {
    takeTextureSize();
}

Image::~Image() {
    delete mPicture;
}

void Image::takeTextureSize() {
    const Texture* const texture = mPicture->getTexture();
    // Without a texture the size stays 1 by 1.
    if (texture != nullptr) {
        setSize(texture->getSize());
    }
}

bool Image::showsSkinSlot() const {
    return mSkinIndex != Skins()->getSkinTexCount();
}

int Image::setTexture(Texture* const iTexture) {
    mTexture = iTexture;
    // The index equal to the count stops refresh() from replacing this texture with a skin's.
    mSkinIndex = Skins()->getSkinTexCount();
    return mPicture->setTexture(iTexture);
}

int Image::setSkinTexture(const int iSkinIndex) {
    mSkinIndex = iSkinIndex;
    mTexture = nullptr;
    return mPicture->setTexture(Skins()->getCurrentSkin()->getTexture(iSkinIndex));
}

void Image::refresh() {
    Component::refresh();
    mPicture->setColor(getColor());
    // Source-rectangle mode survives a refresh, while other modes become stretching.
    const int mode = mPicture->getMode() == IMAGE2D_MODE_SOURCE_RECT ? IMAGE2D_MODE_SOURCE_RECT : IMAGE2D_MODE_STRETCH;
    mPicture->setSize(mRect.w, mRect.h, mode);
    mPicture->setPosition(mRect.x, mRect.y);
    if (showsSkinSlot()) {
        mPicture->setTexture(Skins()->getCurrentSkin()->getTexture(mSkinIndex));
    }
}

void Image::setClipGroup(ClipGroup2D* const iClipGroup) {
    Component::setClipGroup(iClipGroup);
    mPicture->setClipGroup(iClipGroup);
}

int Image::render() {
    // The component draws first, so the picture lies over it.
    const int err = Component::render();
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "Image::render");
        return err;
    }
    return mPicture->render();
}
