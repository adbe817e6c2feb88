/*
 * Runs the tool's build, list and verify commands on the engine's own services and turns their
 * outcome into an exit code. Each command creates an EngineSession as its first local, so that it
 * is destroyed last, after whatever was made while the engine ran. Build reads the manifests into
 * one list, makes the archive in memory and writes it. List and verify open the archive through
 * the resource manager, load its name table by a prefetch request and go through the entries by
 * index; verify also loads and instantiates them, then checks the archive as a whole.
 */
#include "Commands.h"

#include "ArchiveCheck.h"

#include "core/TsCore.h"
#include "core/TsCore_File.h"
#include "core/TsCore_LibC.h"
#include "core/TsCore_Mem.h"
#include "core/TsCore_Param.h"
#include "managers/TsRscManager.h"
#include "model/RhModelFactories.h"
#include "resources/TsRawData.h"
#include "resources/TsResource.h"
#include "resources/TsRscArchive.h"
#include "resources/TsUID.h"
#include "rscpack/Archive.h"
#include "rscpack/Manifest.h"

#include <cstdio>
#include <filesystem>
#include <iterator>

namespace rscpack {

namespace {

// The raw-data classes the engine binding registers when it opens the archive.
constexpr const char* kEngineRawExtensions[] = {"txt", "ini", "fnt", "dat", "csv", "xml"};
// The loader's time slice per step of a load.
constexpr float kLoadBudgetMs = 5.0f;

// The engine services the commands run on, with the scene layer's model factories, from start to
// shutdown.
class EngineSession {
public:
    EngineSession() {
        tscore_Param_Init();
        // The chain stops at the first service that fails. A constructor cannot return the result,
        // so it is kept for IsStarted, which the commands must ask before using the engine.
        mStarted = tscore_Mem_Init() && tscore_Libc_Init() && tscore_File_Init() && RscManager::Init() &&
                   rh::model::RegisterFactories();
    }
    ~EngineSession() {
        RscManager::Shut();
        rh::model::DeleteFactories();
        // Memory, started first of these services, goes last, after those that were started on top
        // of it.
        tscore_File_Shut();
        tscore_Mem_Shut();
    }
    // A copy would shut the services down a second time when destroyed.
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    bool IsStarted() const { return mStarted; }

private:
    bool mStarted;
};

// The archive's base name from its .TOC path, or empty.
std::string BaseNameOf(const std::string& tocPath) {
    const std::string extension = ts::rsc::kTocExtension;
    // A path that is nothing but the extension counts as having no base name. The comparison is
    // case-sensitive.
    if (tocPath.size() <= extension.size() ||
        tocPath.compare(tocPath.size() - extension.size(), std::string::npos, extension) != 0) {
        return {};
    }
    return tocPath.substr(0, tocPath.size() - extension.size());
}

// Opens the archive with the engine's own reader; false after a message.
bool OpenArchive(const EngineSession& session, const std::string& tocPath) {
    const std::string base = BaseNameOf(tocPath);
    if (base.empty()) {
        std::fprintf(stderr, "rscpack: %s does not name a %s file\n", tocPath.c_str(), ts::rsc::kTocExtension);
        return false;
    }
    // The session is tested first, so the manager is not asked to open anything when the services
    // did not start.
    if (!session.IsStarted() || !RscManager::OpenBigFile(base.c_str())) {
        std::fprintf(stderr, "rscpack: cannot open the archive %s\n", base.c_str());
        return false;
    }
    return true;
}

// Loads one resource alone through the loader's queue, without the pause the engine's own
// synchronous load makes after each request (a verify loads every entry one by one); a failing read
// ends the request instead of being retried. The request then holds what it brought in.
bool Load(const RscUID uid, RscManager::PrefetchQ* request) {
    request->uids.clear();
    request->uids.push_back(uid);
    ts::core::SetBoolParam(ts::core::PR_RSC_RETRY, false);
    if (!RscManager::AddPrefetchQ(request)) {
        return false;
    }
    // The loop itself has to run the engine's and the manager's updates, a slice at a time, until
    // the request leaves the queued state.
    while (request->state == RscManager::PQ_QUEUED) {
        ts::core::Update();
        RscManager::Update(kLoadBudgetMs);
    }
    // A finished request is not enough on its own: the resource must also be present.
    return request->state == RscManager::PQ_DONE && RscManager::HasRsc(uid);
}

// The archive's name table, loaded and instantiated; null after a message.
TsUID* LoadNameTable(RscManager::PrefetchQ* request) {
    const RscUID uid = RscManager::FindUIDByClass(TsUID::kClassUID, 0);
    // Create runs only once the load has succeeded. The request belongs to the caller, who frees
    // it after releasing the table.
    TsUID* const table = uid != 0 && Load(uid, request) ? TsUID::Create(uid) : nullptr;
    if (table == nullptr) {
        std::fprintf(stderr, "rscpack: the archive has no readable name table\n");
    }
    return table;
}

// The resources of every manifest, in order.
bool ReadManifests(const std::vector<std::string>& paths, std::vector<Resource>* out, std::string* error) {
    for (const std::string& path : paths) {
        std::vector<Resource> resources;
        // Stops at the first manifest that fails; out then still holds the resources of those
        // before it, so the caller must not use it.
        if (!ReadManifest(path, &resources, error)) {
            return false;
        }
        out->insert(out->end(), std::make_move_iterator(resources.begin()), std::make_move_iterator(resources.end()));
    }
    return true;
}

} // namespace

int BuildCommand(const std::vector<std::string>& manifestPaths, const std::string& outFolder) {
    EngineSession session;
    std::vector<Resource> resources;
    Archive archive;
    std::string error;
    std::error_code folderError;
    // This overload reports failure through folderError instead of throwing; a folder that already
    // exists is no error.
    std::filesystem::create_directories(outFolder, folderError);
    if (!session.IsStarted()) {
        error = "the engine services do not start";
    } else if (folderError) {
        error = "cannot create " + outFolder;
    } else if (ReadManifests(manifestPaths, &resources, &error) && BuildArchive(resources, &archive, &error) &&
               WriteArchive(archive, (std::filesystem::path(outFolder) / kBaseName).string(), &error)) {
        return kExitOk;
    }
    std::fprintf(stderr, "rscpack: %s\n", error.c_str());
    return kExitFailed;
}

int ListCommand(const std::string& tocPath) {
    EngineSession session;
    if (!OpenArchive(session, tocPath)) {
        return kExitFailed;
    }
    RscManager::PrefetchQ request;
    TsUID* const table = LoadNameTable(&request);
    if (table == nullptr) {
        return kExitFailed;
    }
    std::printf("%-10s  %-10s  %-10s  %10s  %10s  %4s  %s\n", "uid", "class", "offset", "stored", "unpacked", "deps",
                "name");
    for (std::uint32_t i = 0; i < RscManager::GetNbRsc(); ++i) {
        std::uint32_t info[8] = {};
        // The slots are not in the order of the columns: the stored size is slot 2 and the offset
        // slot 3, so they are printed the other way round, and the dependency count is slot 7.
        RscManager::GetRscInfo(RscManager::GetRscUID(i), info);
        const char* const name = table->FindNameByUID(info[0]);
        std::printf("0x%08X  0x%08X  0x%08X  %10u  %10u  %4u  %s\n", info[0], info[1], info[3], info[2], info[4],
                    info[7], name != nullptr ? name : "?");
    }
    // The table goes before the request that loaded it, and both before the session ends, whose
    // destructor shuts the manager down.
    table->Release();
    RscManager::FreePrefetchQ(&request);
    return kExitOk;
}

int VerifyCommand(const std::string& tocPath) {
    EngineSession session;
    if (!OpenArchive(session, tocPath)) {
        return kExitFailed;
    }
    // Registered before the entries are loaded, so that raw entries of these classes can be
    // instantiated in the loop below.
    for (const char* const extension : kEngineRawExtensions) {
        TsRawData::RegisterClassByName(extension);
    }
    RscManager::PrefetchQ tableRequest;
    TsUID* const table = LoadNameTable(&tableRequest);
    if (table == nullptr) {
        return kExitFailed;
    }
    int result = kExitOk;
    for (std::uint32_t i = 0; i < RscManager::GetNbRsc() && result == kExitOk; ++i) {
        const RscUID uid = RscManager::GetRscUID(i);
        const char* const name = table->FindNameByUID(uid);
        // Each entry has a request of its own, freed at the end of the turn, so the loop does not
        // go on holding what earlier entries brought in.
        RscManager::PrefetchQ request;
        TsResource* const instance = Load(uid, &request) ? RscManager::CreateInstance(uid) : nullptr;
        if (name == nullptr || instance == nullptr) {
            // An entry that fails both ways is reported as not loading; the missing name still
            // shows in the brackets.
            std::fprintf(stderr, "rscpack: entry 0x%08X (%s): %s\n", uid, name != nullptr ? name : "no name",
                         instance == nullptr ? "does not load through the engine" : "missing from the name table");
            result = kExitFailed;
        }
        if (instance != nullptr) {
            instance->Release();
        }
        RscManager::FreePrefetchQ(&request);
    }
    // Runs even when an entry failed above, so faults of the archive as a whole are reported in
    // the same run.
    if (!CheckWholeArchive(BaseNameOf(tocPath), *table)) {
        result = kExitFailed;
    }
    table->Release();
    RscManager::FreePrefetchQ(&tableRequest);
    if (result == kExitOk) {
        std::printf("%s: %u resources verified\n", tocPath.c_str(), RscManager::GetNbRsc());
    }
    return result;
}

} // namespace rscpack
