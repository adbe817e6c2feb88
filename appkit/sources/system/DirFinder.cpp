#include "DirFinder.h"

#include "SystemTarsel.h"
#include "utils/Assert.h"
#include "utils/StringHelpers.h"

#include "managers/TsRscManager.h"
#include "resources/TsUID.h"

#include <cstring>

void DirFinder::open(const char* const iPattern) {
    mDirs.clear();
    mFiles.clear();
    mFileSizes.clear();
    mIndex = -1;
    const TsUID* const names = SystemTarsel::getRscUID();
    KIT_ASSERT(names);
    ts::vector<unsigned int> found;
    names->FindUIDByName(found, iPattern, TsUIDBase::kMatchFlags);
    const char* const lastStar = std::strrchr(iPattern, '*');
    StringBase<char> patternRoot;
    patternRoot.assign(iPattern, lastStar != nullptr ? std::size_t(lastStar - iPattern) : std::strlen(iPattern));
    KIT_ASSERT(patternRoot.find('*') == StringBase<char>::npos);
    for (const unsigned int uid : found) {
        const char* const name = names->FindNameByUID(uid);
        if (name == nullptr || std::strlen(name) < patternRoot.size()) {
            continue;
        }
        const char* const part = name + patternRoot.size();
        const char* const separator = std::strchr(part, '\\');
        if (separator != nullptr) {
            StringBase<char> directory;
            directory.assign(part, std::size_t(separator - part));
            if (findStringInVector(mDirs, directory) < 0) {
                mDirs.push_back(directory);
            }
        } else {
            mFiles.push_back(part);
            std::uint32_t info[8] = {};
            RscManager::GetRscInfo(uid, info);
            // The file's own size; an archive that does not record it gives the stored one.
            mFileSizes.push_back(info[4] != 0 ? info[4] : info[2]);
        }
    }
}

bool DirFinder::next() {
    ++mIndex;
    return std::size_t(mIndex) < mDirs.size() + mFiles.size();
}

const char* DirFinder::getName() const {
    KIT_ASSERT((unsigned)mIndex < mDirs.size() + mFiles.size());
    return isDirectory() ? mDirs[std::size_t(mIndex)].c_str() : mFiles[std::size_t(mIndex) - mDirs.size()].c_str();
}

bool DirFinder::isDirectory() const {
    return mIndex >= 0 && std::size_t(mIndex) < mDirs.size();
}

std::uint32_t DirFinder::getFileSize() const {
    return isDirectory() || std::size_t(mIndex) >= mDirs.size() + mFiles.size()
               ? 0
               : mFileSizes[std::size_t(mIndex) - mDirs.size()];
}
