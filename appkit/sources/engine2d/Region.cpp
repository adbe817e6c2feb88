/*
 * Turns a texture's alpha into rows of run lengths and answers point queries from them.
 * initFromTexture loads and locks the texture, sizes the rows, then has scan fill them; contains
 * later walks a single row and needs neither the texture nor its pixels. scan and contains share
 * one convention: a row starts transparent and each stored length flips the state.
 */
#include "Region.h"

#include "Texture.h"
#include "TextureFormat.h"
#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

#include <cstring>

namespace {

// Written so that no sum can overflow, whatever the rectangle.
bool LiesInside(const Rect2i& iRect, const Point2i& iSize) {
    // The sign tests come first, so the subtractions stay in range: with a width of 64, x 60 and w
    // 10 give 10 <= 4, which is false.
    return iRect.x >= 0 && iRect.y >= 0 && iRect.w >= 0 && iRect.h >= 0 && iRect.w <= iSize.x - iRect.x &&
           iRect.h <= iSize.y - iRect.y;
}

} // namespace

void Region::resize(const int iHeight) {
    mLines.assign(std::size_t(iHeight > 0 ? iHeight : 0), {});
}

int Region::initFromTexture(Texture* const iTexture, const Rect2i* const iRect) {
    int err = iTexture->incLoadedCount();
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "Region::initFromTexture");
        return err;
    }
    const Rect2i rect = iRect != nullptr ? *iRect : Rect2i(gPoint2iZero, iTexture->getSize());
    // The lock holds the texture's pixels and no more.
    const bool inside = LiesInside(rect, iTexture->getSize());
    if (!inside) {
        KIT_LOG(LOG_KIND_ERROR, "Region::initFromTexture", "Rectangle hors de la texture");
    }
    // scan writes into one row per line of the rectangle, so the rows must exist before it runs; a
    // refused rectangle leaves none.
    resize(inside ? rect.h : 0);
    mSize = inside ? rect.getSize() : gPoint2iZero;
    LockedData locked;
    err = inside ? locked.lock(iTexture, false) : ERROR_INVALID;
    if (err == ERROR_OK) {
        err = scan(locked.mData, locked.mPitch, iTexture->getFormat(), rect);
        const int unlocked = locked.unlock();
        // The first failure is the one kept, but the unlock has been done either way.
        err = err != ERROR_OK ? err : unlocked;
    }
    const int released = iTexture->decLoadedCount();
    err = err != ERROR_OK ? err : released;
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "Region::initFromTexture");
    }
    return err;
}

int Region::scan(const std::uint8_t* const iData, const int iPitch, const int iFormat, const Rect2i& iRect) {
    const TextureFormat& format = GetTextureFormat(iFormat);
    const int pixelBytes = format.bitsPerPixel / 8;
    if (format.bitsPerPixel % 8 != 0 || (pixelBytes != 1 && pixelBytes != 2 && pixelBytes != 4)) {
        return ERROR_NOT_YET_IMPLEMENTED;
    }
    const std::uint32_t alphaMask = (1u << format.bitsA) - 1;
    for (int row = 0; row < iRect.h; ++row) {
        const std::uint8_t* pixel =
            iData + std::size_t(iRect.y + row) * std::size_t(iPitch) + std::size_t(iRect.x) * std::size_t(pixelBytes);
        std::vector<std::uint16_t>& runs = mLines[std::size_t(row)];
        bool opaque = false;
        std::uint16_t count = 0;
        for (int x = 0; x < iRect.w; ++x, pixel += pixelBytes) {
            std::uint32_t value = 0;
            std::memcpy(&value, pixel, std::size_t(pixelBytes));
            // For three opaque pixels between two transparent ones and a last transparent one, the
            // row stores 2 and 3; a row opaque from its first pixel stores 0 first.
            if ((((value >> format.shiftA) & alphaMask) != 0) == opaque) {
                ++count;
            } else {
                runs.push_back(count);
                opaque = !opaque;
                count = 1;
            }
        }
    }
    KIT_ASSERT(mLines.size() == std::size_t(mSize.y));
    return ERROR_OK;
}

bool Region::contains(const Point2i& iPoint) const {
    if (iPoint.y < 0 || iPoint.y >= mSize.y || iPoint.x < 0 || iPoint.x >= mSize.x) {
        return false;
    }
    int start = 0;
    bool opaque = false;
    for (const std::uint16_t length : mLines[std::size_t(iPoint.y)]) {
        if (iPoint.x < start + length) {
            return opaque;
        }
        start += length;
        opaque = !opaque;
    }
    // Past the stored runs lies the last one: with 2 and 3 stored, x 5 has seen two flips and is
    // transparent.
    return opaque;
}
