#include "managers/TsRscManager.h"

#include "core/TsCore.h"
#include "core/TsCore_Assert.h"
#include "core/TsCore_File.h"
#include "core/TsCore_Param.h"
#include "core/TsLibC_Printf.h"

namespace RscManager {

namespace {

constexpr float kSyncBudgetMs = 5.0f;
constexpr float kStatusTimeout = 0.1f;
constexpr float kStatusTimeToLive = 1.0f;
constexpr float kStatusPause = 0.1f;
constexpr float kLoadPause = 0.1f;

// Runs the loader until the request leaves the queue, telling the listener of each rise in its
// progress.
void LoadWhileQueued(Listener* const inListener, const PrefetchQ* const inRequest) {
    float best = 0.0f;
    while (inRequest->state == PQ_QUEUED) {
        ts::core::Update();
        Update(kSyncBudgetMs);
        CheckExit();
        float ratio = 0.0f;
        if (GetProgress(&ratio) == inRequest && ratio > best) {
            best = ratio;
            if (inListener != nullptr) {
                inListener->OnProgress(ratio);
            }
        }
    }
}

} // namespace

bool AtomPrefetch(Listener* const inListener, PrefetchQ* const inRequest) {
    if (inRequest == nullptr) {
        return true;
    }
    bool retry = true;
    ts::core::GetBoolParam(ts::core::PR_RSC_RETRY, &retry);
    for (std::uint32_t attempt = 1;; ++attempt) {
        const bool added = AddPrefetchQ(inRequest);
        TS_ASSERT(added);
        if (!added) {
            return false;
        }
        // A failing read ends the request, so that the medium can be checked here.
        ts::core::SetBoolParam(ts::core::PR_RSC_RETRY, false);
        LoadWhileQueued(inListener, inRequest);
        // Each load ends with a pause, as each check of the medium does.
        WaitSeconds(kLoadPause);
        ts::core::SetBoolParam(ts::core::PR_RSC_RETRY, retry);
        if (inRequest->state == PQ_DONE) {
            if (inListener != nullptr) {
                inListener->OnProgress(1.0f);
            }
            return true;
        }
        if (attempt >= kMaxReadTries || HandleFileError(inListener) == 1) {
            ts::libc::Printf("<Tarsel> RscManager: AtomPrefetch has failed after %u tries (UID: 0x%08X, %u UIDs) !\n",
                             attempt, inRequest->uids.size() > 0 ? inRequest->uids[0] : 0u, inRequest->uids.size());
            return false;
        }
    }
}

int HandleFileError(Listener* const inListener) {
    int status = ts::file::FS_READY;
    for (std::uint32_t check = 0; check < kMaxReadTries; ++check) {
        CheckExit();
        status = ts::file::CheckStatus(kStatusTimeout, kStatusTimeToLive);
        if (inListener != nullptr && inListener->OnFileError(status) == 1) {
            return 1;
        }
        if (status == ts::file::FS_READY || status == 1) {
            return 0;
        }
        WaitSeconds(kStatusPause);
    }
    ts::libc::Printf("<Tarsel> RscManager: The medium stays unavailable (status %d), giving up !\n", status);
    return 1;
}

bool OpenBigFileRetry(Listener* const inListener, const char* const inBaseName) {
    if (inBaseName == nullptr) {
        return false;
    }
    CloseBigFile();
    for (std::uint32_t attempt = 1;; ++attempt) {
        CheckExit();
        if (OpenBigFile(inBaseName)) {
            if (inListener != nullptr) {
                inListener->OnProgress(1.0f);
            }
            return true;
        }
        if (attempt >= kMaxReadTries || HandleFileError(inListener) == 1) {
            ts::libc::Printf("<Tarsel> RscManager: Cannot open the archive after %u tries [BF=\"%s\"] !\n", attempt,
                             inBaseName);
            return false;
        }
    }
}

} // namespace RscManager
