#pragma once
// Reads the caller's bytes, which must outlive the stream.

#include "StreamGenericR.h"

class StreamMemoryR : public StreamGenericR {
public:
    // A text type that cannot be read is logged; readLine then answers 23.
    StreamMemoryR(const void* iData, std::uint32_t iSize, int iOptions, bool iDetectFileType);

    // 1 past the size.
    int seek(std::uint32_t iOffset) override;
    std::uint32_t getOffset() const override { return mPosition; }
    bool isEnd() const override { return mPosition >= mSize; }
    // 1 when fewer bytes are left.
    int readPrimitiveBuffer(void* oData, std::uint32_t iLength) override;
    std::uint32_t getSize() const override { return mSize; }

private:
    const std::uint8_t* const mData;
    const std::uint32_t mSize;
    std::uint32_t mPosition = 0;
};
