/*
 * Wraps the file system calls of the working folder behind functions that take the kit's path
 * spelling and answer with a bool or an empty string. Each one converts its path through
 * LocalPath() first, so callers pass kit paths unchanged. The std::filesystem queries get an
 * error_code, which turns a missing or unreadable path into a plain failure instead of an
 * exception.
 */
#include "LocalFiles.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

std::string LocalPath(const char* iPath) {
    // Only one leading ".\" is dropped: ".\data\a.txt" becomes "data/a.txt".
    if (iPath[0] == '.' && iPath[1] == '\\') {
        iPath += 2;
    }
    std::string path(iPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool ReadLocalFile(const char* const iPath, std::vector<std::uint8_t>& oBytes) {
    const std::string path = LocalPath(iPath);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    oBytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

bool ListLocalFolder(const char* const iFolder, std::vector<StringBase<char>>& oFolders,
                     std::vector<StringBase<char>>& oFiles) {
    std::error_code error;
    std::filesystem::directory_iterator entries(LocalPath(iFolder), error);
    if (error) {
        return false;
    }
    for (const std::filesystem::directory_entry& entry : entries) {
        const StringBase<char> name = entry.path().filename().string().c_str();
        (entry.is_directory(error) ? oFolders : oFiles).push_back(name);
    }
    // Directory iteration has no defined order, so sorting makes the result repeatable. Names are
    // appended, so entries already in the lists are sorted along with them.
    std::sort(oFolders.begin(), oFolders.end());
    std::sort(oFiles.begin(), oFiles.end());
    return true;
}

std::string RealLocalFolder(const char* const iFolder) {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::canonical(LocalPath(iFolder), error);
    return !error && std::filesystem::is_directory(path, error) ? path.string() : std::string();
}

bool CreateLocalFolders(const char* const iFilePath) {
    const std::filesystem::path folder = std::filesystem::path(LocalPath(iFilePath)).parent_path();
    std::error_code error;
    // create_directories() returns false when the folder already exists, hence the second test. A
    // bare file name has no parent folder and needs nothing.
    return folder.empty() || std::filesystem::create_directories(folder, error) ||
           std::filesystem::is_directory(folder, error);
}

bool ReplaceLocalFile(const char* const iFrom, const char* const iTo) {
    return std::rename(LocalPath(iFrom).c_str(), LocalPath(iTo).c_str()) == 0;
}

bool RemoveLocalFile(const char* const iPath) {
    const std::string path = LocalPath(iPath);
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && std::remove(path.c_str()) == 0;
}
