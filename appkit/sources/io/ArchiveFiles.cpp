/*
 * Passes archive requests on to two installable hooks, held in file-wide pointers. Each call looks
 * at the current hook, so installing or removing one takes effect from the next request.
 */
#include "ArchiveFiles.h"

#include "utils/ErrorCode.h"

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

int OpenArchiveFile(const char* const iPath, const bool iVerbose, TsRawData*& oData) {
    if (sOpener == nullptr) {
        oData = nullptr;
        return ERROR_FILEIO_FILENOTFOUND;
    }
    return sOpener(iPath, iVerbose, oData);
}

bool ListArchiveFolder(const char* const iFolder, std::vector<StringBase<char>>& oFolders,
                       std::vector<StringBase<char>>& oFiles) {
    // Without a lister the output lists stay untouched.
    return sLister != nullptr && sLister(iFolder, oFolders, oFiles);
}
