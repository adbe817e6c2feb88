/*
 * Hands the bytes of a memory file to StreamMemoryR, which keeps pointing into them.
 */
#include "StreamMemoryRBF.h"

#include "utils/Assert.h"

namespace {

// Tests the pointer before the base initialiser dereferences it.
const MemoryFile& Checked(const MemoryFile* const mFileVirtual) {
    KIT_ASSERT(mFileVirtual);
    return *mFileVirtual;
}

} // namespace

StreamMemoryRBF::StreamMemoryRBF(MemoryFile* const iFile, const int iOptions, const bool iDetectFileType)
    : StreamMemoryR(Checked(iFile).getData(), iFile->getSize(), iOptions, iDetectFileType), mFileVirtual(iFile) {}
