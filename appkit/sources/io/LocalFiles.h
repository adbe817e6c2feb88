#pragma once
// Files of the working folder under the kit's path spelling: '\' separates folders, a leading
// ".\" is dropped, names keep their case.

#include "utils/StringBase.h"

#include <cstdint>
#include <string>
#include <vector>

std::string LocalPath(const char* iPath);

// The whole file; false when there is no such file (a folder is none).
bool ReadLocalFile(const char* iPath, std::vector<std::uint8_t>& oBytes);
// The subfolders and files one level below the folder, each sorted by name; false when the folder
// does not exist.
bool ListLocalFolder(const char* iFolder, std::vector<StringBase<char>>& oFolders,
                     std::vector<StringBase<char>>& oFiles);
// The folder's path with every link resolved, the same for every way to it; empty when there is no
// such folder here.
std::string RealLocalFolder(const char* iFolder);
// Creates the folders the file's path needs; false when one cannot be made.
bool CreateLocalFolders(const char* iFilePath);
// Moves the file over the target, replacing it in one step.
bool ReplaceLocalFile(const char* iFrom, const char* iTo);
// Only a file, never a folder; false when there was no such file.
bool RemoveLocalFile(const char* iPath);
