#pragma once
// One skin: a folder of pictures (one per texture slot, then one per texture registered with the
// skin manager) and the colours of its "skin.ini", one per colour slot.

#include "utils/Color.h"
#include "utils/StringBase.h"

#include <vector>

class SkinManager;
class Texture;

class Skin {
public:
    // Colours start at the slots' defaults and are read from the ini file, which is written when
    // missing and rewritten when a key is missing.
    // The slots are the manager's.
    Skin(const char* iName, const char* iIniPath, const char* iFolder, const SkinManager& iSlots);
    // Gives back the references of every texture it holds.
    ~Skin();
    Skin(const Skin&) = delete;
    Skin& operator=(const Skin&) = delete;

    const StringBase<char>& getName() const { return mName; }
    const StringBase<char>& getFolder() const { return mFolder; }
    // Each slot is set once.
    void setTexture(int iSlot, Texture* iTexture);
    Texture* getTexture(int iSlot) const;
    void addExtraTexture(Texture* iTexture);
    Texture* getExtraTexture(int iIndex) const;
    int getExtraTextureCount() const { return static_cast<int>(mExtraTextures.size()); }
    const Color& getColor(int iSlot) const;
    // Every texture slot holds a texture.
    bool isWellFilled() const;

private:
    StringBase<char> mName;
    StringBase<char> mFolder;
    std::vector<Texture*> mTextures;
    std::vector<Texture*> mExtraTextures;
    std::vector<Color> mColors;
};
