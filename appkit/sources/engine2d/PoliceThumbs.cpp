/*
 * Draws a font's characters from one texture per glyph, built from the coverage bytes of its data
 * file. The constructor reads the file and makes an empty entry per character; the textures come
 * later, when the first text is created or load is called. loadDataOf then turns a glyph's
 * coverage into white pixels with varying alpha. The font holds one load reference on each glyph
 * it keeps and gives it back in the destructor.
 */
#include "PoliceThumbs.h"

#include "Engine2D.h"
#include "TextThumbs.h"
#include "TextureFormat.h"
#include "main/ApplicationGeneric.h"
#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

#include <algorithm>

namespace {

constexpr int kChannelBits = 8;
constexpr int kPixelBits = 32;
constexpr std::uint32_t kChannelMax = 255;

} // namespace

PoliceThumbs::PoliceThumbs(const char* const iFileName)
    : mPoliceData(std::make_unique<PoliceBitmapData>()), mFilename(iFileName) {
    const int err = mPoliceData->load(mFilename.c_str());
    if (err != ERROR_OK) {
        ShowFatalError(err, (StringBase<char>("Police introuvable : ") << mFilename.c_str()).c_str(),
                       "mPoliceData->load(mFilename)");
        // Leaves the font without entries and with zero metrics.
        return;
    }
    mLineSpacing = mPoliceData->getLineSpacing();
    mCharSpacing = mPoliceData->getCharSpacing();
    mHeight = mPoliceData->getHeight();
    for (const auto& [code, info] : mPoliceData->getChars()) {
        mMaxCharWidth = std::max(mMaxCharWidth, info.mWidth);
        // The unsigned cast undoes the data's signed keys, -56 giving 200, so that lookups by
        // unsigned code find the entry.
        mGlyphs[static_cast<unsigned char>(code)] = nullptr;
    }
}

PoliceThumbs::~PoliceThumbs() {
    for (const auto& [code, glyph] : mGlyphs) {
        // Undoes load in reverse: the load reference goes first, then the texture returns to the
        // engine, which must therefore still exist.
        if (glyph != nullptr) {
            glyph->decLoadedCount();
            getApplicationGeneric()->getEngine2D()->releaseTexture(glyph);
        }
    }
}

int PoliceThumbs::load() {
    Engine2D* const engine = getApplicationGeneric()->getEngine2D();
    int result = ERROR_OK;
    // The entries were made from a file that loaded whole; only the one added for code 0 may have
    // no data.
    for (auto& [code, glyph] : mGlyphs) {
        const std::uint8_t* coverage = nullptr;
        const int width = mPoliceData->getCharInfo(code, coverage);
        // Glyphs already present are skipped, so a repeated call takes no second load reference
        // and only tries the empty entries again.
        if (glyph != nullptr || coverage == nullptr) {
            continue;
        }
        // The last argument is the character code, the same kind of value that loadDataOf looks up
        // as iValue.
        glyph = engine->createTexture(width, mHeight, 0, this, code);
        const int err = glyph->incLoadedCount();
        if (err == ERROR_OK) {
            continue;
        }
        // A glyph that did not load is not kept: its character draws as one without a glyph.
        engine->releaseTexture(glyph);
        glyph = nullptr;
        if (result == ERROR_OK) {
            KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "PoliceThumbs::load");
            result = err;
        }
    }
    // Set even after a failure, so createText does not try the missing glyphs again for each new
    // text.
    mLoaded = true;
    return result;
}

int PoliceThumbs::loadDataOf(Texture* const iTexture, const int iValue) {
    LockedData locked;
    const int err = locked.lock(iTexture, true);
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "PoliceThumbs::loadDataOf");
        return err;
    }
    const std::uint8_t* src = nullptr;
    const int charTx = mPoliceData->getCharInfo(static_cast<unsigned char>(iValue), src);
    const int charTy = mHeight;
    KIT_ASSERT(src);
    const Point2i size = iTexture->getSize();
    KIT_ASSERT(size == Point2i(charTx, charTy));
    const TextureFormat& format = GetTextureFormat(iTexture->getFormat());
    if (format.bitsPerPixel != kPixelBits || format.bitsR != kChannelBits || format.bitsG != kChannelBits ||
        format.bitsB != kChannelBits || format.bitsA != kChannelBits) {
        KIT_LOG(LOG_KIND_ERROR, "PoliceThumbs::loadDataOf", "Format de texture pour la police incorrect");
        return ERROR_FAILED;
    }
    // Colour stays at full in each pixel and only alpha carries the shape. With alpha at bit 24
    // and the colours below it, a coverage of 128 gives 0x80FFFFFF.
    const std::uint32_t white =
        kChannelMax << format.shiftR | kChannelMax << format.shiftG | kChannelMax << format.shiftB;
    for (int r = 0; r < charTy; ++r) {
        // The pitch counts bytes and may exceed the row's width, so the row is found in bytes
        // before the cast; the source rows are packed, charTx bytes apart.
        auto* const row =
            reinterpret_cast<std::uint32_t*>(locked.mData + static_cast<std::ptrdiff_t>(r) * locked.mPitch);
        for (int c = 0; c < charTx; ++c) {
            row[c] = static_cast<std::uint32_t>(src[r * charTx + c]) << format.shiftA | white;
        }
    }
    return locked.unlock();
}

Text* PoliceThumbs::createText(const int iX, const int iY, const int iWidth, const StringBase<char>& iText,
                               const Color iColor, const int iSize, const int iFlags) {
    if (!isLoaded()) {
        // The first text loads the glyphs. After an error is reported the text is still created,
        // so the caller gets an object either way.
        const int err = load();
        if (err != ERROR_OK) {
            ShowFatalError(err, (StringBase<char>("Impossible de charger la police") << mFilename.c_str()).c_str(), "");
        }
    }
    return new TextThumbs(iX, iY, iWidth, iText, this, iColor, iFlags, iSize == 0 ? mHeight : iSize);
}

bool PoliceThumbs::hasChar(const char iChar) const {
    // Tells whether an entry exists, not whether its texture is loaded.
    return mGlyphs.count(static_cast<unsigned char>(iChar)) != 0;
}

Texture* PoliceThumbs::getGlyph(const char iChar) {
    const auto found = mGlyphs.find(static_cast<unsigned char>(iChar));
    // An unknown character falls back to the entry of code 0. try_emplace keeps that entry if the
    // font has one and otherwise adds an empty one, so the result can be null and callers must
    // allow for it.
    return found != mGlyphs.end() ? found->second : mGlyphs.try_emplace(0, nullptr).first->second;
}
