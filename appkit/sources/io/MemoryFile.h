#pragma once
// The bytes of one file taken out of a big file, owned.

#include <cstdint>
#include <memory>

class MemoryFile {
public:
    MemoryFile(std::unique_ptr<std::uint8_t[]> iData, const std::uint32_t iSize)
        : mData(std::move(iData)), mSize(iSize) {}

    const std::uint8_t* getData() const { return mData.get(); }
    std::uint32_t getSize() const { return mSize; }

private:
    const std::unique_ptr<std::uint8_t[]> mData;
    const std::uint32_t mSize;
};
