/*
 * Holds what the texture back-ends share: where the pixels come from, how many users need them
 * loaded, and direct work on locked pixels. The first load reference calls the back-end's load and
 * the last one calls its unload. Pixel access goes through LockedData, which pairs a lock with its
 * unlock, and the base unlock repairs the picture's borders before it lets go of the texture. Each
 * texture is registered with the 2D engine from construction to destruction.
 */
#include "Texture.h"

#include "Engine2D.h"
#include "TextureFormat.h"
#include "main/ApplicationGeneric.h"
#include "main/Lang.h"
#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"
#include "utils/MsgBox.h"

#include <cstring>

namespace {

constexpr int kLangTextureFileNotFound = 20;
constexpr int kLangTextureResNotFound = 21;
constexpr int kLangTextureOtherNotFound = 22;

} // namespace

int LockedData::lock(Texture* const iTexture, const bool iWrite) {
    // One LockedData tracks a single texture, so the one still held must be let go before mTexture
    // is overwritten.
    unlock();
    return iTexture->lock(*this, iWrite);
}

int LockedData::unlock() {
    // The base Texture::unlock sets mTexture to null, so a later call or the destructor finds
    // nothing left to unlock.
    return mTexture != nullptr ? mTexture->unlock(*this) : ERROR_OK;
}

Texture::Texture(const char* const iFileName, const std::uint16_t iFlags) : mFlags(iFlags) {
    KIT_ASSERT(iFileName);
    mFileName = iFileName;
    setSource(TF_SOURCE_FILE);
    // At this point the object is still only a Texture, so the engine must not call its pure
    // virtual methods during registration.
    getApplicationGeneric()->getEngine2D()->registerTexture(this);
}

Texture::Texture(const std::uint32_t iResource, const std::uint16_t iFlags) : mResource(iResource), mFlags(iFlags) {
    setSource(TF_SOURCE_RES);
    getApplicationGeneric()->getEngine2D()->registerTexture(this);
}

Texture::Texture(const int iWidth, const int iHeight, const std::uint16_t iFlags, TextureLoader* const iLoader,
                 const int iLoaderValue)
    : mColor(gColorWhite), mSize(iWidth, iHeight), mLoader(iLoader), mLoaderValue(iLoaderValue), mFlags(iFlags) {
    setSource(TF_SOURCE_MEMORY);
    getApplicationGeneric()->getEngine2D()->registerTexture(this);
}

Texture::~Texture() {
    // A derived class has to free its pixels in its own destructor, because its unload can no
    // longer be reached from here.
    KIT_ASSERT(mLoadedCount == 0);
    getApplicationGeneric()->getEngine2D()->unregisterTexture(this);
}

void Texture::addFlags(const std::uint16_t iFlags) {
    KIT_ASSERT((iFlags & TF_SOURCE_MASK) == 0);
    mFlags = std::uint16_t(mFlags | iFlags);
}

void Texture::setSource(const std::uint16_t iSource) {
    KIT_ASSERT((iSource & TF_SOURCE_MASK) == iSource);
    // Replaces the two source bits and keeps the options: flags 0x4100 with source 0x300 become
    // 0x4300.
    mFlags = std::uint16_t((mFlags & ~TF_SOURCE_MASK) | iSource);
}

void Texture::setFormat(const int iFormat) {
    // A loaded texture keeps its format, since its pixels are already laid out in it; the request
    // is dropped without an error.
    if (!isLoaded()) {
        mFormat = iFormat;
    }
}

int Texture::lock(LockedData& oLockedData, bool) {
    oLockedData.mTexture = this;
    return ERROR_OK;
}

int Texture::unlock(LockedData& ioLockedData) {
    // Must run while ioLockedData still points at accessible pixels, so an override calls this
    // base method before it gives them up.
    if ((mFlags & TF_NO_BORDER_SMOOTHING) == 0) {
        smoothBorders(ioLockedData);
    }
    ioLockedData.mTexture = nullptr;
    return ERROR_OK;
}

const char* Texture::getFileName() const {
    KIT_ASSERT(getSource() == TF_SOURCE_FILE);
    return mFileName.c_str();
}

std::uint32_t Texture::getResource() const {
    KIT_ASSERT(getSource() == TF_SOURCE_RES);
    return mResource;
}

TextureLoader* Texture::getLoader() const {
    KIT_ASSERT(getSource() == TF_SOURCE_MEMORY);
    return mLoader;
}

int Texture::getWidth() const {
    return getSize().x;
}

int Texture::getHeight() const {
    return getSize().y;
}

Point2i Texture::getSize() const {
    // Loading can change mSize: a file or resource texture takes it from the picture it reads.
    KIT_ASSERT(isLoaded());
    return mSize;
}

int Texture::getTextureWidth() const {
    KIT_ASSERT(isLoaded());
    return mTextureSize.x;
}

int Texture::getTextureHeight() const {
    KIT_ASSERT(isLoaded());
    return mTextureSize.y;
}

bool Texture::isFull() const {
    KIT_ASSERT(isLoaded());
    return mSize == mTextureSize;
}

bool Texture::isAvailable() const {
    return getSource() != TF_SOURCE_FILE || getApplicationGeneric()->fileExists(mFileName.c_str());
}

int Texture::incLoadedCount() {
    KIT_ASSERT(mLoadedCount >= 0);
    if (mLoadedCount > 0) {
        ++mLoadedCount;
        return ERROR_OK;
    }
    const int err = load();
    // The count rises only after a successful load, so a failed one leaves it at 0 and the next
    // call tries again.
    if (err == ERROR_OK) {
        ++mLoadedCount;
        return ERROR_OK;
    }
    if (err == ERROR_STOP_RENDERING) {
        return err;
    }
    switch (getSource()) {
    case TF_SOURCE_FILE:
        MsgBox(getLangCText(kLangTextureFileNotFound), mFileName.c_str());
        break;
    case TF_SOURCE_RES:
        MsgBox(getLangCText(kLangTextureResNotFound), int(mResource));
        break;
    default:
        // The two texts above serve as formats for a name or a number; this one takes no argument
        // and is passed as plain text.
        MsgBox("%s", getLangCText(kLangTextureOtherNotFound));
        break;
    }
    QuitApplication(0);
    return err;
}

int Texture::decLoadedCount() {
    KIT_ASSERT(mLoadedCount >= 1);
    if (--mLoadedCount > 0) {
        return ERROR_OK;
    }
    // The count is already 0 here, so even after a failed unload the next reference calls load
    // again.
    const int err = unload();
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "Texture::decLoadedCount");
    }
    return err;
}

int Texture::fill(const Color iColor, const bool iWhole) {
    LockedData locked;
    // The lock comes before mFormat is read because a back-end may set the format while locking,
    // as TextureTarsel does.
    const int err = locked.lock(this, true);
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "Texture::fill");
        return err;
    }
    const Point2i area = iWhole ? mTextureSize : mSize;
    // Packs the colour as 0xAARRGGBB: alpha 255, red 16, green 32, blue 48 give 0xFF102030.
    const std::uint32_t argb = std::uint32_t(iColor.getA()) << 24 | std::uint32_t(iColor.getR()) << 16 |
                               std::uint32_t(iColor.getG()) << 8 | std::uint32_t(iColor.getB());
    if (mFormat == TEXTURE_FORMAT_A8R8G8B8 || mFormat == TEXTURE_FORMAT_A8R8G8B8_IMAGE) {
        for (int y = 0; y < area.y; ++y) {
            // Rows are stepped by the pitch, which can be larger than the bytes of the pixels
            // filled.
            std::uint8_t* const row = locked.mData + std::size_t(y) * std::size_t(locked.mPitch);
            for (int x = 0; x < area.x; ++x) {
                std::memcpy(row + std::size_t(x) * 4, &argb, 4);
            }
        }
    } else if (mFormat == TEXTURE_FORMAT_A1R5G5B5) {
        // Keeps the top bit of alpha and the top five bits of each colour: alpha 255, red 128,
        // green 64, blue 8 give 1, 16, 8 and 1, packed as 0xC101. An alpha below 128 becomes 0.
        const std::uint16_t value = std::uint16_t((iColor.getA() >> 7) << 15 | (iColor.getR() >> 3) << 10 |
                                                  (iColor.getG() >> 3) << 5 | (iColor.getB() >> 3));
        for (int y = 0; y < area.y; ++y) {
            std::uint8_t* const row = locked.mData + std::size_t(y) * std::size_t(locked.mPitch);
            for (int x = 0; x < area.x; ++x) {
                std::memcpy(row + std::size_t(x) * 2, &value, 2);
            }
        }
    } else {
        // Unlocked by hand to end the access now; the caller gets ERROR_INVALID whatever the
        // unlock returns.
        locked.unlock();
        return ERROR_INVALID;
    }
    return locked.unlock();
}

// For a 5 by 3 picture in an 8 by 4 allocation, column 4 is copied to column 5 in rows 0 to 2,
// then the first 6 pixels of row 2 go to row 3. A side that already fills its allocation is
// skipped, as there is no room beyond it.
int Texture::smoothBorders(const LockedData& iLockedData) {
    if (GetTextureFormat(mFormat).bitsPerPixel != 32) {
        KIT_LOG(LOG_KIND_WARNING, "Texture::smoothBorders",
                "Impossible de smoother les textures de format non 32 bits");
        return ERROR_OK;
    }
    const int w = mSize.x;
    const int h = mSize.y;
    // An empty picture (a glyph of width 0) has no edge to repeat.
    if (w <= 0 || h <= 0) {
        return ERROR_OK;
    }
    const std::size_t pitch = std::size_t(iLockedData.mPitch) & ~std::size_t(3);
    std::uint8_t* const data = iLockedData.mData;
    const bool columnMissing = w < mTextureSize.x;
    if (columnMissing) {
        for (int y = 0; y < h; ++y) {
            std::uint8_t* const row = data + std::size_t(y) * pitch;
            std::memcpy(row + std::size_t(w) * 4, row + std::size_t(w - 1) * 4, 4);
        }
    }
    if (h < mTextureSize.y) {
        // Follows the column pass so that the extra pixel of the last row is copied too, which
        // fills the corner.
        std::memcpy(data + std::size_t(h) * pitch, data + std::size_t(h - 1) * pitch,
                    std::size_t(w + (columnMissing ? 1 : 0)) * 4);
    }
    return ERROR_OK;
}
