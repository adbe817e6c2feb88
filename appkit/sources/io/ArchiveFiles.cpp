#include "ArchiveFiles.h"

namespace {

ArchiveFileOpener sOpener = nullptr;
ArchiveFolderLister sLister = nullptr;

} // namespace

void SetArchiveFileOpener(const ArchiveFileOpener iOpener) {
    sOpener = iOpener;
}

void SetArchiveFolderLister(const ArchiveFolderLister iLister) {
    sLister = iLister;
}

TsRawData* OpenArchiveFile(const char* const iPath, const bool iVerbose) {
    return sOpener != nullptr ? sOpener(iPath, iVerbose) : nullptr;
}

bool ListArchiveFolder(const char* const iFolder, std::vector<StringBase<char>>& oFolders,
                       std::vector<StringBase<char>>& oFiles) {
    return sLister != nullptr && sLister(iFolder, oFolders, oFiles);
}
