/*
 * Holds one load reference on the current texture and hands accepted changes of texture, corners
 * or flips to refresh, which a derived class supplies.
 */
#include "Image2DStreched.h"

#include "Image2D.h"
#include "Texture.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

#include <algorithm>

Image2DStreched::Image2DStreched(const float* const iCorners, const int iValue) : mValue(iValue) {
    // No refresh here, since the derived part does not exist yet during base construction; without
    // corners the twelve values stay zero.
    if (iCorners != nullptr) {
        std::copy(iCorners, iCorners + mCorners.size(), mCorners.begin());
    }
}

Image2DStreched::~Image2DStreched() {
    if (mTexture != nullptr) {
        mTexture->decLoadedCount();
    }
}

int Image2DStreched::setTexture(Texture* const iTexture) {
    if (iTexture == mTexture) {
        return ERROR_OK;
    }
    if (mTexture != nullptr) {
        mTexture->decLoadedCount();
    }
    mTexture = iTexture;
    if (mTexture != nullptr) {
        const int err = mTexture->incLoadedCount();
        if (err != ERROR_OK) {
            // No reference was gained, so the pointer is cleared to keep the destructor from
            // dropping one; refresh is skipped.
            mTexture = nullptr;
            KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "Image2DStreched::setTexture");
            return err;
        }
    }
    return refresh();
}

int Image2DStreched::setCorners(const float* const iCorners) {
    // Needs twelve readable floats; unlike the constructor, it does not accept null.
    std::copy(iCorners, iCorners + mCorners.size(), mCorners.begin());
    return refresh();
}

void Image2DStreched::setFlipH(const bool iFlip) {
    // The bit is toggled only when it differs, so repeating a flip costs no refresh.
    if (iFlip != ((mFlags & IMAGE2D_FLIP_H) != 0)) {
        mFlags ^= IMAGE2D_FLIP_H;
        refresh();
    }
}

void Image2DStreched::setFlipV(const bool iFlip) {
    if (iFlip != ((mFlags & IMAGE2D_FLIP_V) != 0)) {
        mFlags ^= IMAGE2D_FLIP_V;
        refresh();
    }
}

bool Image2DStreched::isTextureFull() const {
    return mTexture == nullptr || mTexture->isFull();
}
