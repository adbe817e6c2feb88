#pragma once
// Reads a file taken out of a big file, and owns it.

#include "MemoryFile.h"
#include "StreamMemoryR.h"

#include <memory>

class StreamMemoryRBF : public StreamMemoryR {
public:
    // The memory file must not be null.
    StreamMemoryRBF(MemoryFile* iFile, int iOptions, bool iDetectFileType);

private:
    const std::unique_ptr<MemoryFile> mFileVirtual;
};
