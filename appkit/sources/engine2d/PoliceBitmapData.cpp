/*
 * Moves a bitmap font between its file and a map of glyphs keyed by character code. The file
 * starts with five integers (table size, line spacing, character spacing, glyph count, height),
 * then holds one record per glyph: code, width and the coverage bytes. Loading checks a number's
 * range before storing it or sizing a buffer from it, and stops at the first fault. Saving walks
 * the map and writes the same layout.
 */
#include "PoliceBitmapData.h"

#include "io/StreamFileW.h"
#include "io/StreamGenericR.h"
#include "main/ApplicationGeneric.h"
#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

#include <memory>
#include <utility>

namespace {

// Accepted values of the file's first integer. Nothing later in load depends on which one it was,
// and save writes 0.
constexpr int kTableSizes[] = {0, 256};
// The highest code a record may give; it wraps to 0 in the byte the font keeps.
constexpr std::int32_t kMaxCode = 256;
// Either way, at most the largest glyph side.
constexpr std::int32_t kMaxSpacing = PoliceBitmapData::kMaxSize;

// Logs the text with the offending value and returns the invalid-file code, so that a failed check
// can log and leave in one statement.
int Refuse(const char* const iText, const std::int32_t iValue) {
    KIT_LOG(LOG_KIND_ERROR, "PoliceBitmapData::load", (StringBase<char>(iText) << iValue).c_str());
    return ERROR_FILEIO_INVALIDFILE;
}

bool InRange(const std::int32_t iValue, const std::int32_t iLow, const std::int32_t iHigh) {
    return iValue >= iLow && iValue <= iHigh;
}

} // namespace

PoliceBitmapData::PoliceBitmapData(const int iHeight, const int iLineSpacing, const int iCharSpacing)
    : mHeight(iHeight), mLineSpacing(iLineSpacing), mCharSpacing(iCharSpacing) {}

int PoliceBitmapData::load(const char* const iFileName) {
    StreamGenericR* opened = nullptr;
    int err = getApplicationGeneric()->createStreamRead(iFileName, opened, 0, false);
    // Takes ownership before the error test, so a stream handed back together with an error is
    // freed too.
    const std::unique_ptr<StreamGenericR> stream(opened);
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "PoliceBitmapData::load");
        return err;
    }
    // Load expects an object without glyphs: entries already present would make the same codes in
    // the file count as duplicates.
    KIT_ASSERT(mChars.size() == 0);
    stream->setByteOrder(false);

    // Writes the err shared with the enclosing method, so a caller that gets false returns the
    // stream's own error.
    const auto read = [&](std::int32_t& oValue) {
        err = *stream & oValue;
        if (err != ERROR_OK) {
            KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "PoliceBitmapData::load");
        }
        return err == ERROR_OK;
    };
    std::int32_t tableSize = 0;
    std::int32_t lineSpacing = 0;
    std::int32_t charSpacing = 0;
    if (!read(tableSize) || !read(lineSpacing) || !read(charSpacing)) {
        return err;
    }
    if (tableSize != kTableSizes[0] && tableSize != kTableSizes[1]) {
        KIT_LOG(LOG_KIND_ERROR, "PoliceBitmapData::load", "Table de caractère invalide");
        return ERROR_FILEIO_INVALIDFILE;
    }
    // The text layout adds and scales them with glyph sizes in plain ints.
    if (!InRange(lineSpacing, -kMaxSpacing, kMaxSpacing)) {
        return Refuse("Interligne invalide ", lineSpacing);
    }
    if (!InRange(charSpacing, -kMaxSpacing, kMaxSpacing)) {
        return Refuse("Espacement de caractère invalide ", charSpacing);
    }
    // Stored before the glyph part is read, so a fault further on leaves the new spacings in
    // place.
    mLineSpacing = lineSpacing;
    mCharSpacing = charSpacing;

    std::int32_t count = 0;
    std::int32_t height = 0;
    if (!read(count) || !read(height)) {
        return err;
    }
    if (!InRange(count, 0, kMaxChars)) {
        return Refuse("Nombre de caractères invalide ", count);
    }
    if (!InRange(height, 1, kMaxSize)) {
        return Refuse("Hauteur de caractère invalide ", height);
    }
    mHeight = height;

    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t code = 0;
        std::int32_t width = 0;
        if (!read(code)) {
            return err;
        }
        if (!InRange(code, 0, kMaxCode)) {
            return Refuse("Indice de caractère invalide ", code);
        }
        // The code is cut to a byte, then made signed: 200 becomes key -56 and 256 becomes 0, so a
        // file with both 0 and 256 is refused as holding a duplicate.
        const auto key = static_cast<signed char>(static_cast<std::uint8_t>(code));
        if (mChars.count(key) != 0) {
            return Refuse("Caractère en double ", code);
        }
        if (!read(width)) {
            return err;
        }
        if (!InRange(width, 1, kMaxSize)) {
            return Refuse("Largeur de caractère invalide ", width);
        }
        // At most 256 x 256 = 65536, so the product cannot overflow. It is compared with what is
        // left of the file before the buffer is sized, so a truncated record allocates nothing.
        const std::uint32_t bytes = static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(mHeight);
        if (stream->getSize() - stream->getOffset() < bytes) {
            return Refuse("Données de caractère tronquées ", code);
        }
        CharInfo info;
        info.mWidth = width;
        info.mCoverage.resize(bytes);
        err = stream->serializeValues(info.mCoverage.data(), bytes);
        if (err != ERROR_OK) {
            KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "PoliceBitmapData::load");
            return err;
        }
        mChars.emplace(key, std::move(info));
    }
    return ERROR_OK;
}

int PoliceBitmapData::save(const char* const iFileName) const {
    StreamFileW stream(iFileName, 0, FILE_TYPE_TEXT);
    int err = stream.openAsWrite();
    // Does nothing once err is set, so the steps below need no tests of their own and the first
    // failure, a failed open included, is the one reported.
    const auto write = [&](std::int32_t iValue) {
        if (err == ERROR_OK) {
            err = stream & iValue;
        }
    };
    write(0);
    write(mLineSpacing);
    write(mCharSpacing);
    write(static_cast<std::int32_t>(mChars.size()));
    write(mHeight);
    for (const auto& [code, info] : mChars) {
        // Turns the signed key back into a code from 0 to 255, -56 into 200 for instance; the
        // lambda's parameter widens it to the 32-bit integer that load reads.
        write(static_cast<std::uint8_t>(code));
        write(info.mWidth);
        if (err == ERROR_OK) {
            err = stream.writePrimitiveBuffer(info.mCoverage.data(), static_cast<std::uint32_t>(info.mCoverage.size()));
        }
    }
    if (err == ERROR_OK) {
        err = stream.close();
    }
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "PoliceBitmapData::save");
    }
    return err;
}

int PoliceBitmapData::getCharInfo(const unsigned char iCode, const std::uint8_t*& oCoverage) const {
    const auto found = mChars.find(static_cast<signed char>(iCode));
    if (found == mChars.end()) {
        oCoverage = nullptr;
        return 0;
    }
    // The bytes still belong to the map: the pointer holds until this code's entry is replaced or
    // the object goes.
    oCoverage = found->second.mCoverage.data();
    return found->second.mWidth;
}

void PoliceBitmapData::setCharInfo(const unsigned char iCode, const int iWidth, std::vector<std::uint8_t> iCoverage) {
    // Creates the entry when the code has none. The font's height is not touched, so the coverage
    // must be laid out for the height already set.
    CharInfo& info = mChars[static_cast<signed char>(iCode)];
    info.mWidth = iWidth;
    info.mCoverage = std::move(iCoverage);
}
