/*
 * Reads strings, file marks and text lines on top of the raw reads that a subclass supplies
 * through readPrimitiveBuffer, seek and getSize. A string is a length followed by that many units.
 * For text, the subclass constructor calls detectFileType, which may set mFileType and place the
 * stream behind the mark; both readLine overloads then choose the unit to read from mFileType, and
 * convert the line when the caller's string has the other width.
 */
#include "StreamGenericR.h"

#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

#include <vector>

StreamGenericR::StreamGenericR(const int iOptions, const bool iDetectFileType)
    : StreamGeneric(iOptions), mDetectFileType(iDetectFileType) {}

template <typename Length, typename C> int StreamGenericR::readString(StringBase<C>& ioString, const char* iFunction) {
    Length length = 0;
    int err = *this & length;
    // Taken after the length has been read, so it counts what follows it. The comparison keeps the
    // unsigned subtraction from wrapping.
    const std::uint32_t left = getOffset() < getSize() ? getSize() - getOffset() : 0;
    // The product is taken in 64 bits: 0x80000000 units of two bytes make 4294967296 bytes, which
    // would wrap to 0 in 32 bits and pass the test.
    if (err == ERROR_OK && std::uint64_t(length) * sizeof(C) > left) {
        err = ERROR_FILEIO_READERROR;
    }
    if (err == ERROR_OK) {
        // The units go into a buffer of their own, so a read that fails halfway never reaches
        // ioString. The extra unit keeps data() usable for a length of 0.
        std::vector<C> units(std::size_t(length) + 1, C(0));
        err = serializeValues(units.data(), length);
        if (err == ERROR_OK) {
            ioString.assign(units.data(), length);
        }
    }
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, iFunction);
    }
    return err;
}

int StreamGenericR::serializeString(StringBase<char16_t>& ioString) {
    return readString<std::uint32_t>(ioString, "StreamGenericR::serializeString");
}

int StreamGenericR::serializeString(StringBase<char>& ioString) {
    return readString<std::uint32_t>(ioString, "StreamGenericR::serializeString");
}

int StreamGenericR::serializeStringWordLengthImpl(StringBase<char16_t>& ioString) {
    return readString<std::uint16_t>(ioString, "StreamGenericR::serializeStringWordLengthImpl");
}

int StreamGenericR::serializeStringWordLengthImpl(StringBase<char>& ioString) {
    return readString<std::uint16_t>(ioString, "StreamGenericR::serializeStringWordLengthImpl");
}

int StreamGenericR::detectFileType() {
    // Without detection the type stays FILE_TYPE_TEXT and a mark at the start is read as ordinary
    // characters.
    return mDetectFileType ? readFileType() : ERROR_OK;
}

int StreamGenericR::readFileType() {
    KIT_ASSERT(getOffset() == 0);
    std::uint8_t mark[3] = {};
    // Shorter data is still valid text: with 2 bytes only the two-byte marks can match, and empty
    // data stays FILE_TYPE_TEXT.
    const std::uint32_t count = getSize() < 3 ? getSize() : 3;
    const int err = readPrimitiveBuffer(mark, count);
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "StreamGenericR::readFileType");
        return err;
    }
    mFileType = FILE_TYPE_TEXT;
    if (count >= 2 && mark[0] == 0xFF && mark[1] == 0xFE) {
        mFileType = FILE_TYPE_UTF16_LE;
    } else if (count >= 2 && mark[0] == 0xFE && mark[1] == 0xFF) {
        mFileType = FILE_TYPE_UTF16_BE;
    } else if (count == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) {
        mFileType = FILE_TYPE_UTF8;
    } else if (count == 3 && mark[0] == 0x7B && mark[1] == 0x5C && mark[2] == 0x72) {
        mFileType = FILE_TYPE_RICH_TEXT;
    } else if (count == 3 && mark[0] == 0xD0 && mark[1] == 0xCF && mark[2] == 0x11) {
        mFileType = FILE_TYPE_COMPOUND;
    }
    switch (mFileType) {
    case FILE_TYPE_TEXT:
        // The detection has consumed up to 3 bytes, which belong to the text here, so they are
        // given back.
        return seek(0);
    case FILE_TYPE_UTF16_LE:
        // Three bytes may have been read but the mark has two; the third is already half of the
        // first character.
        return seek(2);
    default:
        return ERROR_NOT_YET_IMPLEMENTED;
    }
}

// A failed read ends the line. At the end of the data an empty line is the end (19); a read that
// fails before the end (a unit cut short) gives its own error, so a reading loop always stops.
template <typename C> int StreamGenericR::readLineUnits(StringBase<C>& oLine) {
    oLine.clear();
    for (;;) {
        C unit = 0;
        const int err = *this & unit;
        if (err != ERROR_OK) {
            // A last line without a line feed still counts: "ab" at the end gives "ab" now and
            // ERROR_FILEIO_EOF on the next call.
            if (!oLine.empty()) {
                return ERROR_OK;
            }
            return isEnd() ? ERROR_FILEIO_EOF : err;
        }
        if (unit == C('\n')) {
            return ERROR_OK;
        }
        // Dropped wherever it stands, not just before a line feed: "a\rb\n" gives "ab".
        if (unit != C('\r')) {
            oLine.push_back(unit);
        }
    }
}

int StreamGenericR::readLine(StringBase<char>& oLine) {
    if (mFileType == FILE_TYPE_TEXT) {
        return readLineUnits(oLine);
    }
    if (mFileType != FILE_TYPE_UTF16_LE) {
        return ERROR_NOT_YET_IMPLEMENTED;
    }
    // On failure this path leaves oLine as it was, while the direct path above has already cleared
    // it.
    StringBase<char16_t> wide;
    const int err = readLineUnits(wide);
    if (err != ERROR_OK) {
        // The end of the data is how a reading loop normally stops, so it is not logged.
        if (err != ERROR_FILEIO_EOF) {
            KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "StreamGenericR::readLine");
        }
        return err;
    }
    oLine = wide;
    return ERROR_OK;
}

int StreamGenericR::readLine(StringBase<char16_t>& oLine) {
    if (mFileType == FILE_TYPE_UTF16_LE) {
        return readLineUnits(oLine);
    }
    if (mFileType != FILE_TYPE_TEXT) {
        return ERROR_NOT_YET_IMPLEMENTED;
    }
    StringBase<char> narrow;
    const int err = readLineUnits(narrow);
    if (err == ERROR_OK) {
        oLine = narrow;
    }
    return err;
}
