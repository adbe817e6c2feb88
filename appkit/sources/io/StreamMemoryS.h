#pragma once
// Stores nothing: counts the bytes a serialize routine would write.

#include "StreamGenericW.h"

class StreamMemoryS : public StreamGenericW {
public:
    // A UTF-16 size stream starts at 2, the size of its mark.
    StreamMemoryS(int iOptions, int iFileType);

    bool isSizeOnly() const override { return true; }
    int seek(const std::uint32_t iOffset) override {
        mCount = iOffset;
        return 0;
    }
    std::uint32_t getOffset() const override { return mCount; }
    bool isEnd() const override { return false; }
    int writePrimitiveBuffer(const void*, const std::uint32_t iLength) override {
        mCount += iLength;
        return 0;
    }

private:
    std::uint32_t mCount = 0;
};
