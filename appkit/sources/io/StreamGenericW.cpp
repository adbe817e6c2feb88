/*
 * Writes strings, file marks and text lines through the writePrimitiveBuffer of a subclass, in the
 * layout that StreamGenericR reads back. The file type is fixed at construction; the subclass
 * constructor calls writeFileType before anything else is written, and both writeLine overloads
 * then convert the line to the unit of that type.
 */
#include "StreamGenericW.h"

#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

#include <limits>

namespace {

// By line-ending index: carriage return and line feed, line feed, carriage return.
constexpr const char* kLineEndings[] = {"\r\n", "\n", "\r"};

} // namespace

StreamGenericW::StreamGenericW(const int iOptions, const int iFileType)
    : StreamGeneric(iOptions), mFileType(iFileType), mLineEnding(0) {}

template <typename Length, typename C>
int StreamGenericW::writeString(const StringBase<C>& iString, const char* const iFunction) {
    // Tested before the cast: 65536 characters with a 16-bit length would be cast to 0, and a
    // reader would take the characters for the next values.
    int err = iString.size() > std::numeric_limits<Length>::max() ? ERROR_INVALID : ERROR_OK;
    if (err == ERROR_OK) {
        Length length = static_cast<Length>(iString.size());
        err = *this & length;
    }
    if (err == ERROR_OK) {
        // The serialize interface is shared with reading and takes a mutable pointer, hence the
        // cast; the string is not changed.
        err = serializeValues(const_cast<C*>(iString.data()), static_cast<std::uint32_t>(iString.size()));
    }
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, iFunction);
    }
    return err;
}

int StreamGenericW::serializeString(StringBase<char16_t>& ioString) {
    return writeString<std::uint32_t>(ioString, "StreamGenericW::serializeString");
}

int StreamGenericW::serializeString(StringBase<char>& ioString) {
    return writeString<std::uint32_t>(ioString, "StreamGenericW::serializeString");
}

int StreamGenericW::serializeStringWordLengthImpl(StringBase<char16_t>& ioString) {
    return writeString<std::uint16_t>(ioString, "StreamGenericW::serializeStringWordLengthImpl");
}

int StreamGenericW::serializeStringWordLengthImpl(StringBase<char>& ioString) {
    return writeString<std::uint16_t>(ioString, "StreamGenericW::serializeStringWordLengthImpl");
}

int StreamGenericW::writeFileType() {
    KIT_ASSERT(getOffset() == 0);
    if (mFileType == FILE_TYPE_TEXT) {
        return ERROR_OK;
    }
    if (mFileType != FILE_TYPE_UTF16_LE) {
        return ERROR_NOT_YET_IMPLEMENTED;
    }
    // Written byte by byte, so the order FF FE does not depend on the byte order of the processor.
    for (std::uint8_t byte : {std::uint8_t(0xFF), std::uint8_t(0xFE)}) {
        const int err = *this & byte;
        if (err != ERROR_OK) {
            KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "StreamGenericW::writeFileType");
            return err;
        }
    }
    return ERROR_OK;
}

template <typename C> int StreamGenericW::writeLineUnits(const StringBase<C>& iLine) {
    // A copy, so that the ending can be added and written together with the line: "ab" goes out as
    // four units.
    StringBase<C> line = iLine;
    for (const char* c = kLineEndings[mLineEnding]; *c != '\0'; ++c) {
        line.push_back(C(*c));
    }
    const int err = serializeValues(line.data(), static_cast<std::uint32_t>(line.size()));
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "StreamGenericW::writeLine");
    }
    return err;
}

int StreamGenericW::writeLine(const StringBase<char>& iLine) {
    if (mFileType == FILE_TYPE_TEXT) {
        return writeLineUnits(iLine);
    }
    if (mFileType == FILE_TYPE_UTF16_LE) {
        // Converted first, so that the line ending is widened along with the text.
        return writeLineUnits(StringBase<char16_t>(iLine));
    }
    return ERROR_NOT_YET_IMPLEMENTED;
}

int StreamGenericW::writeLine(const StringBase<char16_t>& iLine) {
    if (mFileType == FILE_TYPE_UTF16_LE) {
        return writeLineUnits(iLine);
    }
    if (mFileType == FILE_TYPE_TEXT) {
        return writeLineUnits(StringBase<char>(iLine));
    }
    return ERROR_NOT_YET_IMPLEMENTED;
}
