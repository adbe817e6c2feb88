#pragma once
// A component showing one picture stretched over its rectangle and tinted by its effective
// colour: either a texture given directly, or a texture slot of the current skin, which the
// picture takes again at each refresh so that it follows a change of skin.

#include "Component.h"

class Image2D;
class Texture;

class Image : public Component {
public:
    // A skin slot is shown from the first refresh on.
    Image(int iX, int iY, int iWidth, int iHeight, int iSkinIndex);
    Image(int iX, int iY, int iWidth, int iHeight, Texture* iTexture);
    Image(const Rect2i& iRect, Texture* iTexture);
    Image(const Rect2i& iRect, int iSkinIndex);
    // These two take the size of the picture's texture when there is one.
    Image(int iX, int iY, int iSkinIndex);
    Image(int iX, int iY, Texture* iTexture);
    ~Image() override;

    int render() override;
    void refresh() override;
    void setClipGroup(ClipGroup2D* iClipGroup) override;
    bool acceptsRollOver() const override { return false; }

    // The texture stays the caller's; the image shows no skin slot any more.
    int setTexture(Texture* iTexture);
    int setSkinTexture(int iSkinIndex);
    // The texture given directly, or null.
    Texture* getTexture() const { return mTexture; }
    const Image2D* getPicture() const { return mPicture; }

private:
    void takeTextureSize();
    bool showsSkinSlot() const;

    Image2D* mPicture;
    int mSkinIndex;
    Texture* mTexture = nullptr;
};
