// The application's shared resources that are not managers: the logo sequence, its textures by
// index, the fonts' loading and the playing of media files.

#include "ApplicationGeneric.h"

#include "engine2d/Engine2D.h"
#include "engine2d/Police.h"
#include "gui/WindowLogo.h"
#include "gui/WindowPlayVideo.h"
#include "input/Mouse.h"
#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string>
#include <string_view>

namespace {

constexpr int kWhiteTextureSize = 32;

bool IsOneOf(const std::string_view iExtension, const std::initializer_list<std::string_view> iList) {
    return std::find(iList.begin(), iList.end(), iExtension) != iList.end();
}

} // namespace

// Logos

void ApplicationGeneric::setLogoCount(const int iCount) {
    mLogos.resize(static_cast<std::size_t>(iCount));
}

void ApplicationGeneric::setLogo(const int iIndex, LogoData* const iLogo) {
    KIT_ASSERT(iIndex >= 0 && iIndex < getLogoCount());
    mLogos[static_cast<std::size_t>(iIndex)].reset(iLogo);
}

void ApplicationGeneric::playNextLogo(Component*, void* const iApplication) {
    ApplicationGeneric* const This = static_cast<ApplicationGeneric*>(iApplication);
    if (This->mLogoAct < This->getLogoCount()) {
        KIT_ASSERT(This->mLogos[This->mLogoAct]);
        const LogoData* const logo = This->mLogos[static_cast<std::size_t>(This->mLogoAct)].get();
        (new WindowLogo(logo, playNextLogo, This, true))->open();
        ++This->mLogoAct;
        return;
    }
    This->getMouse().setCursorVisible(true, -1);
    This->start();
}

// Application textures

void ApplicationGeneric::setTexGameCount(const int iCount) {
    KIT_ASSERT(iCount >= 0);
    for (int index = iCount; index < getTexGameCount(); ++index) {
        setTexGame(index, nullptr);
    }
    mTexGame.resize(static_cast<std::size_t>(iCount), nullptr);
}

Texture* ApplicationGeneric::getTexGame(const int iIndTex) const {
    KIT_ASSERT(iIndTex >= 0 && iIndTex < getTexGameCount());
    return mTexGame[static_cast<std::size_t>(iIndTex)];
}

void ApplicationGeneric::setTexGame(const int iIndex, Texture* const iTexture) {
    KIT_ASSERT(iIndex >= 0 && iIndex < getTexGameCount());
    Texture*& entry = mTexGame[static_cast<std::size_t>(iIndex)];
    // The entry's reference is the one the texture keeps.
    if (entry == iTexture) {
        return;
    }
    if (entry != nullptr) {
        getEngine2D()->releaseTexture(entry);
    }
    entry = iTexture;
}

void ApplicationGeneric::setCreatedTexGame(const int iIndex, Texture* const iTexture) {
    // A shared texture the entry already holds came back with one reference more.
    if (iTexture != nullptr && iTexture == getTexGame(iIndex)) {
        getEngine2D()->releaseTexture(iTexture);
        return;
    }
    setTexGame(iIndex, iTexture);
}

void ApplicationGeneric::loadTexGame(const int iId, const char* const iFileName, const bool iUnderImagesPath) {
    KIT_ASSERT(iId >= 0 && iId < getTexGameCount());
    StringBase<char> name;
    if (iUnderImagesPath) {
        name += mImagesPath;
    }
    name << iFileName;
    StringBase<char> completePath;
    getCompletePath(name.c_str(), completePath);
    setCreatedTexGame(iId, getEngine2D()->createTexture(completePath.c_str(), 0));
}

void ApplicationGeneric::loadTexGameFromResource(const int iId, const std::uint32_t iResource) {
    setCreatedTexGame(iId, getEngine2D()->createTexture(iResource, 0));
}

void ApplicationGeneric::createWhiteTextures() {
    setTexGameCount(2);
    for (const int index : {1, 0}) {
        setTexGame(index, getEngine2D()->createTexture(kWhiteTextureSize, kWhiteTextureSize, 0, &mWhiteLoader, 0));
    }
}

void ApplicationGeneric::releaseTexGames() {
    for (Texture*& texture : mTexGame) {
        if (texture != nullptr) {
            getEngine2D()->releaseTexture(texture);
            texture = nullptr;
        }
    }
}

// Fonts

int ApplicationGeneric::loadPolices() {
    for (const std::unique_ptr<Police>& police : mPolice) {
        if (police == nullptr || police->isLoaded()) {
            continue;
        }
        const int err = police->load();
        if (err != ERROR_OK) {
            KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "ApplicationGeneric::init");
            return err;
        }
    }
    return ERROR_OK;
}

// Media

int ApplicationGeneric::playMedia(const char* const iPath, const ComponentCallbackFunction iEndFunction,
                                  void* const iUserData, const bool iFlag) {
    StringBase<char> extension;
    getExtension(iPath, extension);
    std::string lower(extension.c_str());
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](const unsigned char iChar) { return static_cast<char>(std::tolower(iChar)); });
    if (IsOneOf(lower, {".wmv", ".avi", ".mov", ".mpg", ".mpeg"})) {
        (new WindowPlayVideo(iPath, iEndFunction, iUserData, iFlag, gColorBlack))->open();
        return ERROR_OK;
    }
    if (IsOneOf(lower, {".png", ".jpg", ".jpeg", ".bmp", ".gif"})) {
        return ERROR_OK;
    }
    return ERROR_NOT_YET_IMPLEMENTED;
}
