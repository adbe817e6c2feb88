/*
 * Keeps a style's textures as indexes registered with the skin manager and turns an index into a
 * picture only when asked, through the skin current at that moment. The flags say which textures
 * are wanted and the use count says when; changeLoads alone takes and gives back the loads. Calls
 * to addUse and removeUse have to be paired.
 */
#include "ComponentGS.h"

#include "Skin.h"
#include "SkinManager.h"
#include "engine2d/Texture.h"
#include "main/ApplicationGeneric.h"
#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/StringBase.h"

namespace {

SkinManager* Skins() {
    return getApplicationGeneric()->getSkinManager();
}

} // namespace

ComponentGS::ComponentGS(const int iCountTex, const int iCountData, const int* const iSkinTextures,
                         const int* const iData)
    : mData(static_cast<std::size_t>(iCountData), 0), mTextures(static_cast<std::size_t>(iCountTex), -1),
      mTexturesUsed(static_cast<std::size_t>(iCountTex), 0) {
    if (iSkinTextures != nullptr) {
        for (int i = 0; i < iCountTex; ++i) {
            setSkinTexture(i, iSkinTextures[i]);
        }
    }
    if (iData != nullptr) {
        mData.assign(iData, iData + iCountData);
    }
}

// The use count and the loaded pictures start empty: the loads belong to the source, and copying
// them would make two styles give back the same load.
ComponentGS::ComponentGS(const ComponentGS& iOther)
    : mData(iOther.mData), mTextures(iOther.mTextures), mTexturesUsed(iOther.mTexturesUsed) {}

ComponentGS& ComponentGS::operator=(const ComponentGS& iOther) {
    mData = iOther.mData;
    mTextures = iOther.mTextures;
    mTexturesUsed = iOther.mTexturesUsed;
    return *this;
}

void ComponentGS::setSkinTexture(const int iIndex, const int iSkinTexture) {
    const int mCountTex = getTextureCount();
    KIT_ASSERT(iIndex >= 0 && iIndex < mCountTex);
    setTexture(iIndex, Skins()->getSkinTex(iSkinTexture).c_str());
}

void ComponentGS::setTexture(const int iIndex, const char* const iFileName) {
    const int mCountTex = getTextureCount();
    KIT_ASSERT(iIndex >= 0 && iIndex < mCountTex);
    mTextures[static_cast<std::size_t>(iIndex)] = Skins()->registerTexture(iFileName);
}

void ComponentGS::setPatternTexture(const int iIndex, const char* const iPattern, const char* const iWord) {
    StringBase<char> name = iPattern;
    for (std::size_t at = name.find("%s"); at != StringBase<char>::npos; at = name.find("%s", at)) {
        name.replace(at, 2, iWord);
        // The search goes on after the inserted word, so a word that itself contains "%s" is not
        // expanded again. "a%s_%s" with "b" becomes "ab_%s", then "ab_b".
        at += std::char_traits<char>::length(iWord);
    }
    setTexture(iIndex, name.c_str());
}

Texture* ComponentGS::getTexture(const int iIndex) const {
    const int mCountTex = getTextureCount();
    KIT_ASSERT(iIndex >= 0 && iIndex < mCountTex);
    return Skins()->getCurrentSkin()->getExtraTexture(mTextures[static_cast<std::size_t>(iIndex)]);
}

bool ComponentGS::isTextureUsed(const int iIndex) const {
    return mTexturesUsed.at(static_cast<std::size_t>(iIndex)) != 0;
}

int ComponentGS::getData(const int iIndex) const {
    return mData.at(static_cast<std::size_t>(iIndex));
}

void ComponentGS::changeLoads(const int iIndex, const bool iLoad) {
    const std::size_t index = static_cast<std::size_t>(iIndex);
    if (!iLoad) {
        if (index < mLoadedTextures.size() && mLoadedTextures[index] != nullptr) {
            mLoadedTextures[index]->decLoadedCount();
            mLoadedTextures[index] = nullptr;
        }
        return;
    }
    if (mLoadedTextures.size() <= index) {
        mLoadedTextures.resize(index + 1, nullptr);
    }
    Texture* const texture = getTexture(iIndex);
    // A slot holds at most one load, so asking twice takes nothing more. A failed load leaves the
    // slot null, and the later unload then skips it.
    if (mLoadedTextures[index] == nullptr && texture->incLoadedCount() == ERROR_OK) {
        mLoadedTextures[index] = texture;
    }
}

void ComponentGS::setTextureUsed(const int iIndex, const bool iUsed) {
    if (isTextureUsed(iIndex) == iUsed) {
        return;
    }
    // Out of use only the flag changes; the next first addUse loads by the flags.
    if (mUseCount > 0) {
        changeLoads(iIndex, iUsed);
    }
    mTexturesUsed[static_cast<std::size_t>(iIndex)] = iUsed ? 1 : 0;
}

void ComponentGS::addUse() {
    if (++mUseCount == 1) {
        for (int i = 0; i < getTextureCount(); ++i) {
            if (isTextureUsed(i)) {
                changeLoads(i, true);
            }
        }
    }
}

void ComponentGS::removeUse() {
    KIT_ASSERT(mUseCount >= 1);
    if (--mUseCount == 0) {
        // Goes by the pictures held rather than by the flags. The list grows only when a load is
        // asked for, so it can be shorter than the texture count.
        for (std::size_t i = 0; i < mLoadedTextures.size(); ++i) {
            changeLoads(static_cast<int>(i), false);
        }
    }
}
