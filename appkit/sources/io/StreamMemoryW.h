#pragma once
// Writes into a buffer of a fixed capacity, allocated and owned by the stream.

#include "StreamGenericW.h"

#include <memory>

class StreamMemoryW : public StreamGenericW {
public:
    // A text type that cannot be written is logged; writeLine then answers 23.
    StreamMemoryW(std::uint32_t iCapacity, int iOptions, int iFileType);

    // 1 past the capacity.
    int seek(std::uint32_t iOffset) override;
    std::uint32_t getOffset() const override { return mPosition; }
    bool isEnd() const override { return mPosition >= mCapacity; }
    // 1 when the bytes do not fit.
    int writePrimitiveBuffer(const void* iData, std::uint32_t iLength) override;

    const std::uint8_t* getData() const { return mData.get(); }

private:
    const std::uint32_t mCapacity;
    const std::unique_ptr<std::uint8_t[]> mData;
    std::uint32_t mPosition = 0;
};
