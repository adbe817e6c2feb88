/*
 * Finds the skin folders, builds one Skin from each and keeps track of the current one. The slot
 * tables must be complete before init, because makeSkin reads them while it builds each skin. init
 * gathers folder names from an archive or from disk and passes each to makeSkin, which fills the
 * texture slots and then the extra textures. registerTexture can be called before or after init,
 * and its index means the same file name in each skin either way. The manager owns the skins and
 * deletes them in its destructor.
 */
#include "SkinManager.h"

#include "ContainerWindow.h"
#include "InterfaceManager.h"
#include "Skin.h"
#include "engine2d/Engine2D.h"
#include "engine2d/Texture.h"
#include "io/BigFile.h"
#include "main/ApplicationGeneric.h"
#include "system/DirFinder.h"
#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

#include <algorithm>

namespace {

// Version-control folders are not skins.
bool IsSkinFolder(const StringBase<char>& iName) {
    // The dot entries are the folder itself and its parent, which a directory listing can report.
    return iName != "CVS" && iName != "." && iName != "..";
}

} // namespace

SkinManager::SkinManager() {
    setSkinTexCount(2);
    setSkinTex(0, "SKIN_TEX_FILE_DIR", "fileDir.png");
    setSkinTex(1, "SKIN_TEX_CONTAINERLIFT_SELECTION", "containerLiftSelection.png");
}

SkinManager::~SkinManager() {
    for (Skin* const skin : mObjects) {
        delete skin;
    }
}

void SkinManager::setSkinTexCount(const int iCount) {
    KIT_ASSERT(mLoaded == false);
    mSkinTexCount = iCount;
    // Growing keeps the names already set, so the constructor's slots 0 and 1 survive a larger
    // count. New slots have no name until setSkinTex gives them one.
    mSkinTex.resize(static_cast<std::size_t>(iCount));
}

void SkinManager::setSkinTex(const int iIndex, const char* /*iKey*/, const char* const iFileName) {
    KIT_ASSERT(mLoaded == false && iIndex < getSkinTexCount());
    mSkinTex[static_cast<std::size_t>(iIndex)] = iFileName;
}

void SkinManager::setSkinColorCount(const int iCount) {
    KIT_ASSERT(mLoaded == false);
    mSkinColorCount = iCount;
    // Keys and defaults share one index, so both tables are resized together.
    mSkinColorKeys.resize(static_cast<std::size_t>(iCount));
    mSkinColorDefaults.resize(static_cast<std::size_t>(iCount));
}

void SkinManager::setSkinColor(const int iIndex, const char* const iKey, const Color iDefault) {
    KIT_ASSERT(mLoaded == false && iIndex >= 0 && iIndex < getSkinColorCount());
    mSkinColorKeys[static_cast<std::size_t>(iIndex)] = iKey;
    mSkinColorDefaults[static_cast<std::size_t>(iIndex)] = iDefault;
}

const StringBase<char>& SkinManager::getSkinTex(const int iIndex) const {
    KIT_ASSERT(iIndex >= 0 && iIndex < getSkinTexCount());
    return mSkinTex[static_cast<std::size_t>(iIndex)];
}

const StringBase<char>& SkinManager::getSkinColorKey(const int iIndex) const {
    KIT_ASSERT(iIndex >= 0 && iIndex < getSkinColorCount());
    return mSkinColorKeys[static_cast<std::size_t>(iIndex)];
}

const Color& SkinManager::getSkinColorDefault(const int iIndex) const {
    KIT_ASSERT(iIndex >= 0 && iIndex < getSkinColorCount());
    return mSkinColorDefaults[static_cast<std::size_t>(iIndex)];
}

int SkinManager::init() {
    const int err = Manager::init();
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "SkinManager::init");
        return err;
    }
    // A second run would make the same skins again and append them to mObjects.
    KIT_ASSERT(mLoaded == false);
    const ApplicationGeneric* const application = getApplicationGeneric();
    bool inArchive = false;
    for (const auto& bigFile : application->getBigFiles()) {
        const Directory* const skins = bigFile->getDirectory(mSkinsPath.c_str());
        if (skins == nullptr) {
            continue;
        }
        for (const auto& folder : skins->getDirectories()) {
            if (IsSkinFolder(folder->getName())) {
                makeSkin(folder->getName());
            }
        }
        // Set even when the folder held no skin: later archives and the disk are then not
        // searched, and init ends with ERROR_NO_SKINS.
        inArchive = true;
        break;
    }
    if (!inArchive) {
        StringBase<char> pattern = application->getBasePath();
        // The star lists every entry of the folder; plain files are dropped in the loop.
        pattern << mSkinsPath.c_str() << "*";
        DirFinder finder;
        finder.open(pattern.c_str());
        while (finder.next()) {
            if (finder.isDirectory() && IsSkinFolder(finder.getName())) {
                makeSkin(finder.getName());
            }
        }
    }
    // mLoaded stays false on this path, so the set-up methods still pass their assertions.
    if (mObjects.empty()) {
        return ERROR_NO_SKINS;
    }
    mLoaded = true;
    // The first skin found becomes the current one.
    setCurrentSkin(mObjects.front());
    return ERROR_OK;
}

// Folder and file name are simply joined, so the folder must end in a separator, as makeSkin sees
// to. The skin that receives the texture releases it.
Texture* SkinManager::loadFrom(const Skin& iSkin, const StringBase<char>& iFileName) const {
    StringBase<char> name = iSkin.getFolder();
    name += iFileName;
    StringBase<char> path;
    getApplicationGeneric()->getCompletePath(name.c_str(), path);
    return getApplicationGeneric()->getEngine2D()->createTexture(path.c_str(), 0);
}

void SkinManager::makeSkin(const StringBase<char>& iName) {
    StringBase<char> folder = mSkinsPath;
    folder << iName.c_str() << "\\";
    StringBase<char> iniPath = folder;
    iniPath += mSkinFileName;
    // The constructor asks this manager for counts, keys and defaults, so the colour slots must be
    // set by now.
    Skin* const iSkin = new Skin(iName.c_str(), iniPath.c_str(), folder.c_str(), *this);
    for (int i = 0; i < mSkinTexCount; ++i) {
        iSkin->setTexture(i, loadFrom(*iSkin, mSkinTex[static_cast<std::size_t>(i)]));
    }
    mObjects.push_back(iSkin);
    // Loaded in the order of the names, so an index from registerTexture fits this skin too.
    for (const StringBase<char>& name : mExtraTextureNames) {
        iSkin->addExtraTexture(loadFrom(*iSkin, name));
    }
    // Covers the numbered slots, not the extra textures.
    KIT_ASSERT(iSkin->isWellFilled());
}

Skin* SkinManager::getObject(const int iIndex) const {
    KIT_ASSERT(iIndex >= 0 && iIndex < getObjectCount());
    return mObjects[static_cast<std::size_t>(iIndex)];
}

int SkinManager::findSkin(const char* const iName) const {
    // The first match wins if two skins share a name.
    for (std::size_t i = 0; i < mObjects.size(); ++i) {
        if (mObjects[i]->getName() == iName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Compares addresses, not names; a skin that is not in the list gives -1.
int SkinManager::indexOf(const Skin* const iSkin) const {
    const auto found = std::find(mObjects.begin(), mObjects.end(), iSkin);
    return found != mObjects.end() ? static_cast<int>(found - mObjects.begin()) : -1;
}

void SkinManager::setCurrentSkin(Skin* const iSkin) {
    mCurrentSkin = iSkin;
    // init may run before there is an interface manager or a window container; the skin is then
    // just stored.
    const InterfaceManager* const interface = getApplicationGeneric()->peekInterfaceManager();
    if (interface != nullptr && interface->getWindowContainer() != nullptr) {
        interface->getWindowContainer()->refreshDelimiter();
    }
}

const StringBase<char>& SkinManager::getRegisteredTexture(const int iIndex) const {
    KIT_ASSERT(iIndex >= 0 && iIndex < getRegisteredTextureCount());
    return mExtraTextureNames[static_cast<std::size_t>(iIndex)];
}

// The index is the list's size before the append, so with two names registered the next gets 2.
// The name is not looked up first: registering it twice makes two entries and loads the picture
// twice.
int SkinManager::registerTexture(const char* const iFileName) {
    const int index = static_cast<int>(mExtraTextureNames.size());
    mExtraTextureNames.push_back(iFileName);
    // Before init there are no skins, so the name is only recorded and makeSkin loads it later.
    for (Skin* const skin : mObjects) {
        skin->addExtraTexture(loadFrom(*skin, mExtraTextureNames.back()));
    }
    return index;
}
