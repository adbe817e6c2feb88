#pragma once
// Writes a file of the working folder, creating the folders its path needs. The application, when
// there is one, completes the path.

#include "StreamGenericW.h"

#include <cstdio>

class StreamFileW : public StreamGenericW {
public:
    StreamFileW(const char* iPath, int iOptions, int iFileType);
    ~StreamFileW() override;

    // Replaces any content; 18 when open, 13 when the file cannot be opened.
    int openAsWrite();
    // Keeps the content; the text mark is written only into an empty file.
    int openAsAppend();
    // 15 when the file's last bytes could not be written.
    int close();
    int flush();

    // 14 when the file cannot be placed there.
    int seek(std::uint32_t iOffset) override;
    std::uint32_t getOffset() const override;
    bool isEnd() const override;
    // 15 for a short write or a closed file.
    int writePrimitiveBuffer(const void* iData, std::uint32_t iLength) override;

    const StringBase<char>& getPath() const { return mPath; }

private:
    int open(const char* iMode, bool iAppend, const char* iFunction);

    std::FILE* mHandle = nullptr;
    const StringBase<char> mPath;
};
