#pragma once
// A writing stream: strings and values are written, and a text stream starts with the mark of its
// text type and writes lines.

#include "StreamGenericR.h"

class StreamGenericW : public StreamGeneric {
public:
    StreamGenericW(int iOptions, int iFileType);

    int serializeString(StringBase<char16_t>& ioString) override;
    int serializeString(StringBase<char>& ioString) override;
    // A string longer than 65535 characters is refused: nothing is written.
    int serializeStringWordLengthImpl(StringBase<char16_t>& ioString) override;
    int serializeStringWordLengthImpl(StringBase<char>& ioString) override;
    bool isWriting() const override { return true; }
    int serializePrimitiveBuffer(void* const ioData, const std::uint32_t iLength) override {
        return writePrimitiveBuffer(ioData, iLength);
    }
    virtual int writePrimitiveBuffer(const void* iData, std::uint32_t iLength) = 0;

    // At offset 0: nothing for 8-bit text, FF FE for UTF-16; 23 for another type.
    int writeFileType();
    int getFileType() const { return mFileType; }

    // The line, then the stream's line ending (carriage return and line feed).
    int writeLine(const StringBase<char>& iLine);
    int writeLine(const StringBase<char16_t>& iLine);

private:
    template <typename Length, typename C> int writeString(const StringBase<C>& iString, const char* iFunction);
    template <typename C> int writeLineUnits(const StringBase<C>& iLine);

    const int mFileType;
    // Into the table of line endings; every stream ends its lines with the first.
    const int mLineEnding;
};
