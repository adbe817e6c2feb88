#pragma once
// The skins: which texture slots (a file name each) and colour slots (a "skin.ini" key and a
// default each) exist is told before init; init finds the skin folders in the first registered
// archive that has the skins folder, else in the resources, and loads every skin completely. GUI
// graphics draw from the current skin.

#include "utils/Color.h"
#include "utils/Manager.h"
#include "utils/StringBase.h"

#include <vector>

class Skin;
class Texture;

class SkinManager : public Manager {
public:
    // Texture slot 0 is "fileDir.png", slot 1 "containerLiftSelection.png".
    SkinManager();
    ~SkinManager() override;

    ManagerId getId() const override { return MANAGER_SKIN; }
    // ERROR_NO_SKINS when no skin folder exists.
    int init() override;

    // Set-up, before init only.
    void setSkinsPath(const char* const iPath) { mSkinsPath = iPath; }
    void setSkinFileName(const char* const iFileName) { mSkinFileName = iFileName; }
    void setSkinTexCount(int iCount);
    // The key is a label only.
    void setSkinTex(int iIndex, const char* iKey, const char* iFileName);
    void setSkinColorCount(int iCount);
    void setSkinColor(int iIndex, const char* iKey, Color iDefault);
    int getSkinTexCount() const { return mSkinTexCount; }
    int getSkinColorCount() const { return mSkinColorCount; }
    const StringBase<char>& getSkinTex(int iIndex) const;
    const StringBase<char>& getSkinColorKey(int iIndex) const;
    const Color& getSkinColorDefault(int iIndex) const;

    Skin* getObject(int iIndex) const;
    int getObjectCount() const { return static_cast<int>(mObjects.size()); }
    // -1 when none has the name.
    int findSkin(const char* iName) const;
    int indexOf(const Skin* iSkin) const;
    Skin* getCurrentSkin() const { return mCurrentSkin; }
    // The window container then rebuilds its hit shapes.
    void setCurrentSkin(Skin* iSkin);
    // Loads the picture of that name into every skin, now and as later skins are made; the
    // index of the new name.
    int registerTexture(const char* iFileName);
    int getRegisteredTextureCount() const { return static_cast<int>(mExtraTextureNames.size()); }
    const StringBase<char>& getRegisteredTexture(int iIndex) const;

private:
    void makeSkin(const StringBase<char>& iName);
    Texture* loadFrom(const Skin& iSkin, const StringBase<char>& iFileName) const;

    std::vector<Skin*> mObjects;
    std::vector<StringBase<char>> mExtraTextureNames;
    std::vector<StringBase<char>> mSkinTex;
    bool mLoaded = false;
    std::vector<StringBase<char>> mSkinColorKeys;
    std::vector<Color> mSkinColorDefaults;
    int mSkinColorCount = 0;
    int mSkinTexCount = 0;
    Skin* mCurrentSkin = nullptr;
    StringBase<char> mSkinsPath = "data\\Ressources\\skins\\";
    StringBase<char> mSkinFileName = "skin.ini";
};
