/*
 * Holds the part of the 2D engine that does not depend on the back-end: the choice of back-end,
 * the sharing of textures and the walks around a device reset. A request for a file or resource
 * texture first searches the list of live textures and reaches the back-end's newTexture only on a
 * miss. That list is filled and emptied by registerTexture and unregisterTexture, and the unload
 * and reload walks go over the same list.
 */
#include "Engine2D.h"

#include "Engine2DRecording.h"
#include "Engine2DTarsel.h"
#include "Texture.h"
#include "main/ApplicationGeneric.h"
#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

#include <algorithm>
#include <cstring>

Engine2D* Engine2D::create(const int iKind) {
    if (iKind == ENGINE2D_KIND_RECORDING) {
        return new Engine2DRecording;
    }
    if (iKind == ENGINE2D_KIND_TARSEL) {
        return new Engine2DTarsel;
    }
    StringBase<char> text("Moteur 2D inconnu : ");
    text << std::int32_t(iKind);
    KIT_LOG(LOG_KIND_ERROR, "Engine2D::create", text.c_str());
    return nullptr;
}

Texture* Engine2D::createTexture(const std::uint32_t iResource, const std::uint16_t iFlags) {
    Texture* const shared = findTextureByResource(iResource);
    // A hit counts as one more user, so each createTexture call has to be matched by its own
    // releaseTexture.
    if (shared != nullptr) {
        shared->incReferenceCount();
        return shared;
    }
    return newTexture(iResource, iFlags);
}

Texture* Engine2D::createTexture(const char* const iFileName, const std::uint16_t iFlags) {
    Texture* const shared = findTextureByFileName(iFileName);
    if (shared != nullptr) {
        shared->incReferenceCount();
        return shared;
    }
    return newTexture(iFileName, iFlags);
}

void Engine2D::releaseTexture(Texture* const iTexture) {
    iTexture->release();
}

void Engine2D::setScreenSize(const Point2i& iSize) {
    const ApplicationGeneric* const gAppG = getApplicationGeneric();
    KIT_ASSERT(gAppG->isBeforeInit());
    mScreenRect.setSize(iSize);
}

void Engine2D::addVolumeTarget(VolumeTarget* const iTarget) {
    mVolumeTargets.push_back(iTarget);
}

void Engine2D::removeVolumeTarget(VolumeTarget* const iTarget) {
    // Takes out every entry equal to the target; a target that was not added changes nothing.
    std::erase(mVolumeTargets, iTarget);
}

void Engine2D::registerTexture(Texture* const iTexture) {
    mTextures.push_back(iTexture);
}

void Engine2D::unregisterTexture(Texture* const iTexture) {
    const auto found = std::find(mTextures.begin(), mTextures.end(), iTexture);
    const bool ret = found != mTextures.end();
    // Erasing the end iterator is undefined, so a texture may be unregistered only while it is in
    // the list.
    KIT_ASSERT(ret);
    mTextures.erase(found);
}

Texture* Engine2D::findTextureByFileName(const char* const iFileName) const {
    for (Texture* const texture : mTextures) {
        // The source is tested first, so the name is compared only for textures that were made
        // from a file.
        if (texture->getSource() == TF_SOURCE_FILE && std::strcmp(texture->getFileName(), iFileName) == 0) {
            return texture;
        }
    }
    return nullptr;
}

Texture* Engine2D::findTextureByResource(const std::uint32_t iResource) const {
    for (Texture* const texture : mTextures) {
        if (texture->getSource() == TF_SOURCE_RES && texture->getResource() == iResource) {
            return texture;
        }
    }
    return nullptr;
}

int Engine2D::unloadAllTextures() {
    // preReload must not destroy a texture, since unregistering would erase the list node being
    // walked. After a failure the textures ahead of the failing one have already been through
    // preReload and the later ones have not.
    for (Texture* const texture : mTextures) {
        const int err = texture->preReload();
        if (err != ERROR_OK) {
            KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "Engine2D::unloadAllTextures");
            return err;
        }
    }
    return ERROR_OK;
}

int Engine2D::reloadAllTextures() {
    for (Texture* const texture : mTextures) {
        const int err = texture->postReload();
        if (err != ERROR_OK) {
            KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "Engine2D::reloadAllTextures");
            return err;
        }
    }
    return ERROR_OK;
}
