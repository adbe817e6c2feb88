#pragma once
// What the engine binding serves to the kit's file streams: files and folder listings of the
// resource archive. The binding installs both at its start-up; until then the archive holds nothing.

#include "utils/StringBase.h"

#include <vector>

class TsRawData;

// 0 and the loaded raw data of the one archive resource the path names, with one reference for
// the caller. Else null data and ERROR_FILEIO_FILENOTFOUND when there is none, which a verbose
// look-up reports, or ERROR_STOP_RENDERING when its load gave up because the program is stopping.
using ArchiveFileOpener = int (*)(const char* iPath, bool iVerbose, TsRawData*& oData);
// The subfolders and the files one level below a folder of the archive; false when the archive
// holds nothing below it.
using ArchiveFolderLister = bool (*)(const char* iFolder, std::vector<StringBase<char>>& oFolders,
                                     std::vector<StringBase<char>>& oFiles);

// A null hook removes the one installed.
void SetArchiveFileOpener(ArchiveFileOpener iOpener);
void SetArchiveFolderLister(ArchiveFolderLister iLister);

// ERROR_FILEIO_FILENOTFOUND while no opener is installed.
int OpenArchiveFile(const char* iPath, bool iVerbose, TsRawData*& oData);
bool ListArchiveFolder(const char* iFolder, std::vector<StringBase<char>>& oFolders,
                       std::vector<StringBase<char>>& oFiles);
