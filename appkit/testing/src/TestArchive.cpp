/*
 * Answers file opens by path out of an opened archive. Once the services run, OpenTestArchive
 * loads the archive's name table into sNames and installs OpenRaw, which looks a path up in that
 * table, loads the resource and hands over its raw data. StopArchiveServices takes this down
 * again.
 */
#include "TestArchive.h"

#include "io/ArchiveFiles.h"
#include "utils/ErrorCode.h"

#include "core/TsCore_File.h"
#include "core/TsCore_LibC.h"
#include "core/TsCore_Mem.h"
#include "core/TsCore_Param.h"
#include "managers/TsRscManager.h"
#include "resources/TsRawData.h"
#include "resources/TsUID.h"

#include <cstdio>

namespace kittest {

namespace {

// Null until an archive is opened; the reference held here is given back by StopArchiveServices.
TsUID* sNames = nullptr;

bool LoadSynchronously(const RscUID iUID) {
    RscManager::PrefetchQ request;
    request.uids.push_back(iUID);
    return RscManager::AtomPrefetch(nullptr, &request);
}

int OpenRaw(const char* const iPath, bool, TsRawData*& oData) {
    ts::vector<unsigned int> found;
    sNames->FindUIDByName(found, iPath, TsUIDBase::kMatchFlags);
    // A path that matches no resource, or more than one, is reported as not found, as is one whose
    // load fails.
    oData = found.size() == 1 && LoadSynchronously(found[0]) ? TsRawData::Create(found[0]) : nullptr;
    return oData != nullptr ? ERROR_OK : ERROR_FILEIO_FILENOTFOUND;
}

} // namespace

bool StartArchiveServices() {
    tscore_Param_Init();
    return tscore_Mem_Init() && tscore_Libc_Init() && tscore_File_Init() && RscManager::Init();
}

bool OpenTestArchive(const char* const iBaseName) {
    if (!RscManager::OpenBigFile(iBaseName)) {
        return false;
    }
    const RscUID names = RscManager::FindUIDByClass(TsUIDBase::kClassUID, 0);
    if (names == 0 || !LoadSynchronously(names) || (sNames = TsUID::Create(names)) == nullptr) {
        return false;
    }
    // The opener is installed after all six extensions are registered; one refusal returns false
    // without it.
    for (const char* const extension : {"txt", "ini", "fnt", "dat", "csv", "xml"}) {
        if (TsRawData::RegisterClassByName(extension) == 0) {
            return false;
        }
    }
    SetArchiveFileOpener(&OpenRaw);
    return true;
}

void StopArchiveServices() {
    // The opener goes first, since OpenRaw uses sNames without checking it for null.
    SetArchiveFileOpener(nullptr);
    if (sNames != nullptr) {
        sNames->Release();
        sNames = nullptr;
    }
    RscManager::Shut();
    tscore_File_Shut();
    tscore_Mem_Shut();
}

int RunOverTestArchive(const char* const iProbeName, const int iCount, char** const iArguments,
                       int (*const iRun)(int, char**)) {
    // Stays 1 when the start or the opening fails; otherwise it becomes what iRun returns. The
    // services are stopped in both cases.
    int code = 1;
    if (StartArchiveServices() && OpenTestArchive("BIGFILE_DX")) {
        code = iRun(iCount, iArguments);
    } else {
        std::fprintf(stderr, "%s: the archive of the working folder cannot be opened\n", iProbeName);
    }
    StopArchiveServices();
    return code;
}

} // namespace kittest
