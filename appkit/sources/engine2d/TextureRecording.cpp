/*
 * Keeps a texture's pixels in a vector, and counts as loaded while that vector is not empty.
 * Loading allocates zeroed pixels, then lets the loader fill them through a lock.
 */
#include "TextureRecording.h"

#include "TextureFormat.h"
#include "utils/ErrorCode.h"
#include "utils/IntegerMath.h"
#include "utils/Log.h"

TextureRecording::TextureRecording(const int iWidth, const int iHeight, const std::uint16_t iFlags,
                                   TextureLoader* const iLoader, const int iLoaderValue)
    : Texture(iWidth, iHeight, iFlags, iLoader, iLoaderValue) {}

TextureRecording::~TextureRecording() {
    unload();
}

int TextureRecording::load() {
    int err = createTexture(mSize.x, mSize.y, mFormat, 1, 0, getFlags() & TF_CREATE_OPTION);
    if (err == ERROR_OK && getLoader() != nullptr) {
        // Runs after createTexture because the loader needs storage to lock.
        err = getLoader()->loadDataOf(this, getLoaderValue());
    }
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "TextureRecording::load");
        // Drops the storage already created, otherwise isLoaded would stay true after a failed
        // load.
        unload();
    }
    return err;
}

int TextureRecording::createTexture(const int iWidth, const int iHeight, int, int, int, int) {
    unload();
    mSize = Point2i(iWidth, iHeight);
    mTextureSize = Point2i(NextPowerOf2(iWidth), NextPowerOf2(iHeight));
    mPixels.assign(std::size_t(mTextureSize.x) * std::size_t(mTextureSize.y), 0);
    // The requested format is ignored, so mFormat is set to the one the pixels really have.
    mFormat = TEXTURE_FORMAT_A8R8G8B8_IMAGE;
    return ERROR_OK;
}

int TextureRecording::unload() {
    mPixels.clear();
    mPixels.shrink_to_fit();
    return ERROR_OK;
}

int TextureRecording::lock(LockedData& oLockedData, const bool iWrite) {
    if (mPixels.empty()) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, ERROR_FAILED, "TextureRecording::lock");
        // Returns before the base lock records the texture, so the LockedData has nothing to
        // unlock.
        return ERROR_FAILED;
    }
    // The pointer stays valid only until the next unload or createTexture.
    oLockedData.mData = reinterpret_cast<std::uint8_t*>(mPixels.data());
    oLockedData.mPitch = mTextureSize.x * 4;
    return Texture::lock(oLockedData, iWrite);
}
