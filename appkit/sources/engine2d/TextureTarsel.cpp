/*
 * Backs a memory texture with a dynamic image of the engine, and a file or resource texture with
 * an archive bitmap; a null mTsImage tells the second case. In both cases mTsBitmap is what gets
 * bound, and it marks the texture as loaded. The first lock of an image opens an access that stays
 * open until unload, so later locks reuse it and its pixels can be sent again after a device
 * reset. A bitmap can only be locked for reading, through a temporary copy of its mask.
 */
#include "TextureTarsel.h"

#include "TextureFormat.h"
#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/IntegerMath.h"
#include "utils/Log.h"

#include "resources/TsBitmap.h"

TextureTarsel::~TextureTarsel() {
    unload();
}

int TextureTarsel::kitFormatOf(const int iEngineFormat) {
    // Indexed by the engine's code and the inverse of engineFormatOf: code 2 gives
    // TEXTURE_FORMAT_A8R8G8B8_IMAGE, which maps back to 2. A change to one needs the same change
    // in the other.
    constexpr int kKitFormats[] = {TEXTURE_FORMAT_R8G8B8A8, TEXTURE_FORMAT_A8B8G8R8, TEXTURE_FORMAT_A8R8G8B8_IMAGE,
                                   TEXTURE_FORMAT_B8G8R8A8};
    return iEngineFormat >= 0 && iEngineFormat < 4 ? kKitFormats[iEngineFormat] : TEXTURE_FORMAT_NONE;
}

int TextureTarsel::engineFormatOf(const int iKitFormat) {
    switch (iKitFormat) {
    case TEXTURE_FORMAT_A8R8G8B8_IMAGE:
        return 2;
    case TEXTURE_FORMAT_A8B8G8R8:
        return 1;
    case TEXTURE_FORMAT_R8G8B8A8:
        return 0;
    case TEXTURE_FORMAT_B8G8R8A8:
        return 3;
    default:
        return kNoEngineFormat;
    }
}

int TextureTarsel::load() {
    KIT_ASSERT(mTsBitmap == NULL);
    int err = ERROR_OK;
    if (getSource() == TF_SOURCE_MEMORY) {
        err = createTexture(mSize.x, mSize.y, mFormat, 1, 0, getFlags() & TF_CREATE_OPTION);
        if (err == ERROR_OK && getLoader() != nullptr) {
            err = getLoader()->loadDataOf(this, getLoaderValue());
        }
        if (err != ERROR_OK) {
            KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "TextureTarsel::load");
            // Not loaded: the next load starts from nothing.
            unload();
        }
        return err;
    }
    err = getSource() == TF_SOURCE_RES ? mPicture.loadResource(getResource()) : mPicture.loadFile(getFileName());
    if (err != ERROR_OK) {
        // mTsBitmap is still null here, so the texture counts as not loaded.
        return err;
    }
    mTsBitmap = TsTextureSrc::FromResource(mPicture.getBitmap());
    mTextureSize = mPicture.getBitmapSize();
    mSize = mPicture.getUsedSize();
    return ERROR_OK;
}

int TextureTarsel::createTexture(const int iWidth, const int iHeight, int, int, int, int) {
    // Releases the previous image and its access first, since both members are about to be reused.
    unload();
    mSize = Point2i(iWidth, iHeight);
    mTextureSize = Point2i(NextPowerOf2(iWidth), NextPowerOf2(iHeight));
    int engineError = 0;
    mTsImage = TsImage::Create(std::uint32_t(mTextureSize.x), std::uint32_t(mTextureSize.y), false, &engineError);
    if (mTsImage == nullptr) {
        StringBase<char> text("TsImage::Create failed, erreur tarsel : ");
        text << std::int32_t(engineError);
        KIT_LOG(LOG_KIND_ERROR, "TextureTarsel::createTexture", text.c_str());
        return ERROR_FAILED;
    }
    // From here isLoaded is true, which lets a loader lock the texture and ask for its size.
    mTsBitmap = mTsImage->GetTextureView();
    return ERROR_OK;
}

int TextureTarsel::unload() {
    if (mTsImage != nullptr) {
        // The open access belongs to the image, so it is released before the image is. Clearing
        // the rectangle makes the next image open an access of its own.
        if (mAccessRect.w != 0) {
            mTsImage->ReleaseAccess();
            mAccessRect = {};
        }
        mTsImage->Release();
        mTsImage = nullptr;
    }
    mPicture.release();
    mTsBitmap = nullptr;
    return ERROR_OK;
}

int TextureTarsel::postReload() {
    if (mTsImage != nullptr && mAccessRect.w != 0) {
        // The access was opened at 0, 0 over the whole allocation, so its width and height
        // describe all the pixels to send.
        TsImageRect whole{0, 0, mAccessRect.w, mAccessRect.h};
        mTsImage->ValidatePixelAccess(whole);
    }
    return ERROR_OK;
}

int TextureTarsel::lock(LockedData& oLockedData, const bool iWrite) {
    int err = ERROR_OK;
    if (mTsImage != nullptr) {
        if (mAccessRect.w == 0) {
            if (!mTsImage->CreateAccess(0, 0, std::uint32_t(mTextureSize.x), std::uint32_t(mTextureSize.y))) {
                KIT_LOG(LOG_KIND_ERROR, "TextureTarsel::lock", "TsImage::CreateAccess failed");
                err = ERROR_FAILED;
            } else {
                // Recorded only on success, because a width other than 0 is what marks the access
                // as open.
                mAccessRect = {0, 0, std::uint32_t(mTextureSize.x), std::uint32_t(mTextureSize.y)};
            }
        }
        std::uint32_t pitch = 0;
        int engineFormat = 0;
        void* const pixels = err == ERROR_OK ? mTsImage->GetPixels(&pitch, &engineFormat) : nullptr;
        if (err == ERROR_OK && pixels == nullptr) {
            err = ERROR_FAILED;
        }
        if (err == ERROR_OK) {
            // The engine decides the pixel layout, so mFormat is refreshed at each lock of an
            // image and is only reliable after one.
            mFormat = kitFormatOf(engineFormat);
            oLockedData.mData = static_cast<std::uint8_t*>(pixels);
            oLockedData.mPitch = int(pitch);
        }
    } else if (iWrite || !mPicture.isLoaded()) {
        // Bitmaps have no writable pixels, so a write lock is refused, as is any lock before
        // loading.
        err = ERROR_FAILED;
    } else {
        mPicture.copyMask(mMaskCopy);
        mFormat = TEXTURE_FORMAT_A8;
        oLockedData.mData = mMaskCopy.data();
        // The mask has one byte per pixel, so a row takes as many bytes as the allocation is wide.
        oLockedData.mPitch = mTextureSize.x;
    }
    if (err == ERROR_OK) {
        // Reached only with valid pixels. After a failure mTexture stays null, and the destructor
        // of LockedData does not unlock.
        err = Texture::lock(oLockedData, iWrite);
    }
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "TextureTarsel::lock");
    }
    return err;
}

int TextureTarsel::unlock(LockedData& ioLockedData) {
    // Comes first because the border smoothing writes pixels, which must be in place before the
    // image is validated and before the mask copy is freed.
    const int err = Texture::unlock(ioLockedData);
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "TextureTarsel::unlock");
        return err;
    }
    if (mTsImage != nullptr) {
        mTsImage->ValidatePixelAccess(mAccessRect);
    } else {
        mMaskCopy.clear();
        mMaskCopy.shrink_to_fit();
    }
    // The pointer is cleared because the mask copy it may refer to is gone.
    ioLockedData.mData = nullptr;
    return ERROR_OK;
}
