/*
 * Locks a texture's pixels, checks that its format has whole-byte pixels, sets every byte to 0xFF
 * and unlocks, returning the error of a lock or unlock that fails.
 */
#include "WhiteLoader.h"

#include "engine2d/TextureFormat.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

#include <cstring>

int WhiteLoader::loadDataOf(Texture* const iTexture, int) {
    LockedData locked;
    const int err = locked.lock(iTexture, true);
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "WhiteLoader::loadDataOf");
        return err;
    }
    // Without a known format the pixels' layout is unknown too.
    const int bitsPerPixel = GetTextureFormat(iTexture->getFormat()).bitsPerPixel;
    if (bitsPerPixel == 0 || bitsPerPixel % 8 != 0) {
        KIT_LOG(LOG_KIND_ERROR, "WhiteLoader::loadDataOf", "Format de texture incorrect");
        return ERROR_FAILED;
    }
    // The pitch is the length of a row in memory: 64 rows of 256 bytes make 16384 bytes.
    std::memset(locked.mData, 0xFF, static_cast<std::size_t>(iTexture->getTextureHeight() * locked.mPitch));
    return locked.unlock();
}
