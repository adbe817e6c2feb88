/*
 * Gathers requested UIDs in a pending queue and hands it to the resource manager once no other
 * queue is active; requests made meanwhile start the next queue. Update drives this and gives the
 * manager its time budget. LoadUIDs goes round both queues with a request of its own. If it must
 * give up while the manager is reading, the request moves to gLeftToManager, which Update and
 * Shutdown clear. A queue handed over may be deleted only when it is no longer being loaded or its
 * abort succeeded.
 */
#include "RhLoader.h"

#include "core/TsCore.h"
#include "core/TsCore_Assert.h"
#include "core/TsCore_Clock.h"
#include "core/TsCore_File.h"
#include "core/TsCore_Mem.h"
#include "core/TsCore_Mem_I.h"
#include "core/TsCore_Report.h"
#include "core/TsLibC_String.h"
#include "managers/TsRscManager.h"

namespace rh::load {

namespace {

// Loader updates granted to a queue that is being loaded at shutdown.
constexpr int kShutdownUpdates = 100000;
// The manager's budget at each step of a blocking load: the caller waits for nothing else.
constexpr float kBlockingLoadBudgetMs = 1000.0f;

struct State {
    RscManager::PrefetchQ* pending = nullptr;
    RscManager::PrefetchQ* active = nullptr;
    float budgetMs = kDefaultTimeBudgetMs;
};

State g;
// Requests of blocking loads given up while the manager was reading them.
ts::vector<RscManager::PrefetchQ*> gLeftToManager;

RscManager::PrefetchQ* NewQueue() {
    void* const block = ts::mem::Alloc(sizeof(RscManager::PrefetchQ), ts::mem::ALLOC_FLAGS_1);
    return block != nullptr ? ts::ConstructInPlace<RscManager::PrefetchQ>(block) : nullptr;
}

// Takes the address of the owner's pointer so that it can be nulled: a second call then does
// nothing. The queue was constructed in a raw block, hence the separate destruction and free.
void DeleteQueue(RscManager::PrefetchQ** const ioQueue) {
    if (*ioQueue != nullptr) {
        ts::mem::Free(ts::DestructInPlace(*ioQueue));
        *ioQueue = nullptr;
    }
}

bool IsLoading(const RscManager::PrefetchQ* const inQueue) {
    return inQueue != nullptr && inQueue->state == RscManager::PQ_QUEUED;
}

// A console line only: a load given up is no reason to stop the player with a message box.
void ReportGiveUp(const char* const inWhy, const char* const inFunction) {
    char text[128];
    ts::libc::Sprintf(text, sizeof(text), "Synchronous load given up: %s\n", inWhy);
    ts::core::Report(ts::core::REPORT_MESSAGE, text, __FILE__, inFunction, __LINE__);
}

// Whether a wait ends for the main window, reported: on quit or close, seen in the last engine
// update's flags or asked for before the wait.
bool Closing(const std::uint32_t inFlags, const char* const inFunction) {
    if ((inFlags & (ts::core::QUIT | ts::core::CLOSE)) == 0 && !ts::core::IsQuitRequested() &&
        !ts::core::IsCloseRequested()) {
        return false;
    }
    ReportGiveUp("the main window is closing", inFunction);
    return true;
}

// Whether a wait begun at inStart is past its time-out, reported.
bool Late(const float inStart, const float inTimeoutSeconds, const char* const inFunction) {
    if (ts::clock::GetSeconds() - inStart <= inTimeoutSeconds) {
        return false;
    }
    ReportGiveUp("the resources did not arrive in time", inFunction);
    return true;
}

// The index advances only past a queue that is kept, because erasing moves the next one into the
// same place. With [finished, loading], the first is erased at 0, then the second is found at 0
// and kept. The vector holds plain pointers, so each queue is deleted before its entry goes.
void DeleteFinishedLeftovers() {
    for (std::uint32_t i = 0; i < gLeftToManager.size();) {
        if (IsLoading(gLeftToManager[i])) {
            ++i;
            continue;
        }
        DeleteQueue(&gLeftToManager[i]);
        gLeftToManager.erase(gLeftToManager.begin() + i);
    }
}

} // namespace

void Init() {
    TS_ASSERT(g.pending == nullptr && g.active == nullptr);
    g = State();
}

void Update() {
    // Comes before the hand-over, so that a finished queue makes room for the pending one in the
    // same update.
    if (g.active != nullptr && !IsLoading(g.active)) {
        DeleteQueue(&g.active);
    }
    DeleteFinishedLeftovers();
    if (g.active == nullptr && g.pending != nullptr && g.pending->uids.size() > 0) {
        if (RscManager::AddPrefetchQ(g.pending)) {
            // The manager now works on this very queue. Clearing pending makes the next Request
            // start a new one instead of appending to a queue being read.
            g.active = g.pending;
            g.pending = nullptr;
        } else {
            ts::core::Report(ts::core::REPORT_MESSAGE, "The resource manager refused the loader's queue\n", __FILE__,
                             "rh::load::Update", __LINE__);
            // A refused queue is dropped with its UIDs rather than offered again at the next
            // update. The loader may then be idle without having loaded them.
            DeleteQueue(&g.pending);
        }
    }
    RscManager::Update(g.budgetMs);
}

void Shutdown() {
    DeleteQueue(&g.pending);
    if (g.active != nullptr) {
        // The active queue joins the leftovers, so the loops below treat both kinds alike.
        gLeftToManager.push_back(g.active);
        g.active = nullptr;
    }
    bool loading = false;
    for (RscManager::PrefetchQ* const queue : gLeftToManager) {
        // The abort stands before "|| loading" on purpose: the other way round, one queue that
        // could not be aborted would keep the later ones from being aborted at all.
        loading = (IsLoading(queue) && !RscManager::AbortPrefetchQ(queue)) || loading;
    }
    for (int i = 0; i < kShutdownUpdates && loading; ++i) {
        tscore_File_Update();
        RscManager::Update(g.budgetMs);
        loading = false;
        for (const RscManager::PrefetchQ* const queue : gLeftToManager) {
            loading = loading || IsLoading(queue);
        }
    }
    for (RscManager::PrefetchQ*& queue : gLeftToManager) {
        if (IsLoading(queue)) {
            ts::core::Report(ts::core::REPORT_WARNING, "The loader's queue is still being loaded; it is left allocated",
                             __FILE__, "rh::load::Shutdown", __LINE__);
            // Nulling the entry, which the loop holds by reference, turns the deletion below into
            // a no-op and leaves the memory to the manager.
            queue = nullptr;
        }
        DeleteQueue(&queue);
    }
    gLeftToManager.free();
    g = State();
}

void SetTimeBudget(const float inMilliseconds) {
    if (inMilliseconds > 0.0f) {
        g.budgetMs = inMilliseconds;
    }
}

float GetTimeBudget() {
    return g.budgetMs;
}

void ListUIDsOfClass(ts::vector<unsigned int>& outUIDs, const RscClassUID inClassUID) {
    outUIDs.clear();
    // 0 starts the search and also ends it; in between, each UID found is where the next search
    // resumes.
    for (RscUID uid = RscManager::FindUIDByClass(inClassUID, 0); uid != 0;
         uid = RscManager::FindUIDByClass(inClassUID, uid)) {
        outUIDs.push_back(uid);
    }
}

void Request(const RscUID inUID) {
    if (inUID == 0) {
        return;
    }
    if (g.pending == nullptr) {
        g.pending = NewQueue();
        RscManager::PrefetchQ* const cur_prefQ = g.pending;
        TS_ASSERT(cur_prefQ);
        if (cur_prefQ == nullptr) {
            return;
        }
    }
    g.pending->uids.push_back(inUID);
}

bool IsIdle() {
    return g.pending == nullptr && g.active == nullptr;
}

bool WaitUntilIdle(const float inTimeoutSeconds) {
    const float start = ts::clock::GetSeconds();
    while (!IsIdle()) {
        const std::uint32_t flags = ts::core::Update();
        Update();
        // Closing ends the wait even if the loader has just become idle, whereas lateness counts
        // only while work remains: a load that finishes in the update that crosses the time-out
        // still succeeds.
        if (Closing(flags, "rh::load::WaitUntilIdle") ||
            (!IsIdle() && Late(start, inTimeoutSeconds, "rh::load::WaitUntilIdle"))) {
            return false;
        }
    }
    return true;
}

bool LoadUIDs(const ts::vector<unsigned int>& inUIDs, const float inTimeoutSeconds) {
    if (inUIDs.size() == 0) {
        return true;
    }
    RscManager::PrefetchQ* request = NewQueue();
    if (request == nullptr) {
        return false;
    }
    for (const unsigned int uid : inUIDs) {
        request->uids.push_back(uid);
    }
    if (!RscManager::AddPrefetchQ(request)) {
        DeleteQueue(&request);
        return false;
    }
    const float start = ts::clock::GetSeconds();
    std::uint32_t flags = 0;
    while (!request->IsDone()) {
        if (Closing(flags, "rh::load::LoadUIDs") || Late(start, inTimeoutSeconds, "rh::load::LoadUIDs")) {
            // If the abort fails, the manager still uses the request, so ownership passes to the
            // leftovers and nothing is freed here. If it succeeds, the common exit below deletes
            // the request.
            if (!RscManager::AbortPrefetchQ(request)) {
                gLeftToManager.push_back(request);
                return false;
            }
            break;
        }
        flags = ts::core::Update();
        RscManager::Update(kBlockingLoadBudgetMs);
    }
    // An aborted request reaches this point too, so the state decides the result. It is read
    // before the queue is deleted.
    const bool done = request->state == RscManager::PQ_DONE;
    DeleteQueue(&request);
    return done;
}

} // namespace rh::load
