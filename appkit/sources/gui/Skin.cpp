/*
 * Holds the textures and colours of one skin and settles the colours against an ini file. The
 * constructor sizes the slot tables from the manager's counts and leaves the texture slots null
 * for the manager to fill. Extra textures are appended separately and keep the order in which they
 * were added.
 */
#include "Skin.h"

#include "SkinManager.h"
#include "engine2d/Texture.h"
#include "io/IniReader.h"
#include "main/ApplicationGeneric.h"
#include "utils/Assert.h"

Skin::Skin(const char* const iName, const char* const iIniPath, const char* const iFolder, const SkinManager& iSlots)
    : mName(iName), mFolder(iFolder), mTextures(static_cast<std::size_t>(iSlots.getSkinTexCount()), nullptr),
      mColors(static_cast<std::size_t>(iSlots.getSkinColorCount())) {
    IniReader ini(iIniPath);
    for (int i = 0; i < iSlots.getSkinColorCount(); ++i) {
        // mColors got its full size in the initializer list, so the addresses given to ini stay
        // valid until it reads. A key absent from the file leaves the default in place.
        Color& color = mColors[static_cast<std::size_t>(i)];
        color = iSlots.getSkinColorDefault(i);
        ini.add(iSlots.getSkinColorKey(i).c_str(), &color);
    }
    // A file that exists but fails to read is written as well.
    if (!getApplicationGeneric()->fileExists(iIniPath) || ini.read() != 0) {
        ini.write();
    } else {
        ini.writeIfIncomplete();
    }
}

Skin::~Skin() {
    for (Texture* const texture : mTextures) {
        if (texture != nullptr) {
            texture->release();
        }
    }
    for (Texture* const texture : mExtraTextures) {
        texture->release();
    }
}

void Skin::setTexture(const int iSkinTex, Texture* const iTexture) {
    // The destructor releases just the stored pointer, so overwriting a filled slot would lose a
    // reference.
    KIT_ASSERT(mTextures[iSkinTex] == 0);
    mTextures[static_cast<std::size_t>(iSkinTex)] = iTexture;
}

Texture* Skin::getTexture(const int iSlot) const {
    KIT_ASSERT(iSlot >= 0 && iSlot < static_cast<int>(mTextures.size()));
    return mTextures[static_cast<std::size_t>(iSlot)];
}

void Skin::addExtraTexture(Texture* const iTexture) {
    mExtraTextures.push_back(iTexture);
}

Texture* Skin::getExtraTexture(const int iIndex) const {
    KIT_ASSERT(iIndex >= 0 && iIndex < getExtraTextureCount());
    return mExtraTextures[static_cast<std::size_t>(iIndex)];
}

const Color& Skin::getColor(const int iSlot) const {
    KIT_ASSERT(iSlot >= 0 && iSlot < static_cast<int>(mColors.size()));
    return mColors[static_cast<std::size_t>(iSlot)];
}

// Extra textures are not looked at.
bool Skin::isWellFilled() const {
    for (const Texture* const texture : mTextures) {
        if (texture == nullptr) {
            return false;
        }
    }
    return true;
}
