#pragma once
// A reading stream: strings and values are read, and a text stream detects its text type from its
// first bytes and reads lines.

#include "StreamGeneric.h"

// The text types by their first bytes; only 8-bit text and UTF-16 little endian are read.
enum FileType : int {
    FILE_TYPE_TEXT = 0,
    FILE_TYPE_UTF8 = 1,
    FILE_TYPE_UTF16_LE = 2,
    FILE_TYPE_UTF16_BE = 3,
    FILE_TYPE_RICH_TEXT = 4,
    FILE_TYPE_COMPOUND = 5,
};

class StreamGenericR : public StreamGeneric {
public:
    StreamGenericR(int iOptions, bool iDetectFileType);

    // A length larger than the bytes left is refused before anything is allocated; the string is
    // unchanged on failure.
    int serializeString(StringBase<char16_t>& ioString) override;
    int serializeString(StringBase<char>& ioString) override;
    int serializeStringWordLengthImpl(StringBase<char16_t>& ioString) override;
    int serializeStringWordLengthImpl(StringBase<char>& ioString) override;
    bool isReading() const override { return true; }
    int serializePrimitiveBuffer(void* const ioData, const std::uint32_t iLength) override {
        return readPrimitiveBuffer(ioData, iLength);
    }
    virtual int readPrimitiveBuffer(void* oData, std::uint32_t iLength) = 0;
    virtual std::uint32_t getSize() const = 0;

    // From offset 0: detects the type and places the stream after its mark; 23 for a type that
    // cannot be read (the type is kept).
    int readFileType();
    int getFileType() const { return mFileType; }

    // A line without its line feed, carriage returns dropped; 19 at the end of the data.
    int readLine(StringBase<char>& oLine);
    int readLine(StringBase<char16_t>& oLine);

protected:
    // Detects the type when the stream was made to; the constructors of the stream kinds call it
    // once the data is there.
    int detectFileType();

private:
    template <typename Length, typename C> int readString(StringBase<C>& ioString, const char* iFunction);
    template <typename C> int readLineUnits(StringBase<C>& oLine);

    int mFileType = FILE_TYPE_TEXT;
    const bool mDetectFileType;
};
