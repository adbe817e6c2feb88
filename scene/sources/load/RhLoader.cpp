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

struct State {
    RscManager::PrefetchQ* pending = nullptr;
    RscManager::PrefetchQ* active = nullptr;
    float budgetMs = kDefaultTimeBudgetMs;
};

State g;

RscManager::PrefetchQ* NewQueue() {
    void* const block = ts::mem::Alloc(sizeof(RscManager::PrefetchQ), ts::mem::ALLOC_FLAGS_1);
    return block != nullptr ? ts::ConstructInPlace<RscManager::PrefetchQ>(block) : nullptr;
}

void DeleteQueue(RscManager::PrefetchQ** const ioQueue) {
    if (*ioQueue != nullptr) {
        ts::mem::Free(ts::DestructInPlace(*ioQueue));
        *ioQueue = nullptr;
    }
}

void ReportGiveUp(const int inLevel, const char* const inWhy) {
    char text[128];
    ts::libc::Sprintf(text, sizeof(text), "Synchronous load given up: %s\n", inWhy);
    ts::core::Report(inLevel, text, __FILE__, "rh::load::WaitUntilIdle", __LINE__);
}

} // namespace

void Init() {
    TS_ASSERT(g.pending == nullptr && g.active == nullptr);
    g = State();
}

void Update() {
    if (g.active != nullptr && g.active->state != RscManager::PQ_QUEUED) {
        DeleteQueue(&g.active);
    }
    if (g.active == nullptr && g.pending != nullptr && g.pending->uids.size() > 0) {
        if (RscManager::AddPrefetchQ(g.pending)) {
            g.active = g.pending;
            g.pending = nullptr;
        } else {
            ts::core::Report(ts::core::REPORT_MESSAGE, "The resource manager refused the loader's queue\n", __FILE__,
                             "rh::load::Update", __LINE__);
            DeleteQueue(&g.pending);
        }
    }
    RscManager::Update(g.budgetMs);
}

void Shutdown() {
    DeleteQueue(&g.pending);
    if (g.active != nullptr && g.active->state == RscManager::PQ_QUEUED && !RscManager::AbortPrefetchQ(g.active)) {
        for (int i = 0; i < kShutdownUpdates && g.active->state == RscManager::PQ_QUEUED; ++i) {
            tscore_File_Update();
            RscManager::Update(g.budgetMs);
        }
    }
    if (g.active != nullptr && g.active->state == RscManager::PQ_QUEUED) {
        ts::core::Report(ts::core::REPORT_WARNING, "The loader's queue is still being loaded; it is left allocated",
                         __FILE__, "rh::load::Shutdown", __LINE__);
        g.active = nullptr;
    }
    DeleteQueue(&g.active);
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
        if ((flags & (ts::core::QUIT | ts::core::CLOSE)) != 0 || ts::core::IsQuitRequested()) {
            ReportGiveUp(ts::core::REPORT_MESSAGE, "the main window is closing");
            return false;
        }
        if (!IsIdle() && ts::clock::GetSeconds() - start > inTimeoutSeconds) {
            ReportGiveUp(ts::core::REPORT_WARNING, "the resources did not arrive in time");
            return false;
        }
    }
    return true;
}

} // namespace rh::load
