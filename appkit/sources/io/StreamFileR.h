#pragma once
// Reads a whole file held in memory: the working folder's file when there is one (the files the
// program writes), else the resource archive's (io/ArchiveFiles.h). The application, when there is
// one, completes the path.

#include "StreamGenericR.h"

#include <vector>

class TsRawData;

class StreamFileR : public StreamGenericR {
public:
    StreamFileR(const char* iPath, int iOptions, bool iDetectFileType);
    ~StreamFileR() override;

    // 18 when open, 17 when neither the working folder nor the archive holds the file, or the
    // text type's error.
    int openAsRead();
    int close();

    int seek(std::uint32_t iOffset) override;
    std::uint32_t getOffset() const override { return mPosition; }
    bool isEnd() const override { return mPosition >= mSize; }
    // 14 when fewer bytes are left.
    int readPrimitiveBuffer(void* oData, std::uint32_t iLength) override;
    // Once open.
    std::uint32_t getSize() const override;

private:
    TsRawData* mRscRawData = nullptr;
    std::vector<std::uint8_t> mLocalData;
    const std::uint8_t* mData = nullptr;
    std::uint32_t mPosition = 0;
    const StringBase<char> mPath;
    std::int64_t mSize = -1;
};
