#pragma once
// What the engine binding serves to the kit's file streams: files and folder listings of the
// resource archive. The binding installs both at its start-up; until then the archive holds nothing.

#include "utils/StringBase.h"

#include <vector>

class TsRawData;

// The loaded raw data of the one archive resource the path names, with one reference for the
// caller; null when there is none, which a verbose look-up reports.
using ArchiveFileOpener = TsRawData* (*)(const char* iPath, bool iVerbose);
// The subfolders and the files one level below a folder of the archive; false when the archive
// holds nothing below it.
using ArchiveFolderLister = bool (*)(const char* iFolder, std::vector<StringBase<char>>& oFolders,
                                     std::vector<StringBase<char>>& oFiles);

// A null hook removes the one installed.
void SetArchiveFileOpener(ArchiveFileOpener iOpener);
void SetArchiveFolderLister(ArchiveFolderLister iLister);

TsRawData* OpenArchiveFile(const char* iPath, bool iVerbose);
bool ListArchiveFolder(const char* iFolder, std::vector<StringBase<char>>& oFolders,
                       std::vector<StringBase<char>>& oFiles);
