#include "managers/TsRscManager.h"

#include "TsRscManager_State.h"
#include "core/TsCore_Assert.h"
#include "core/TsCore_Clock.h"
#include "core/TsCore_File.h"
#include "core/TsCore_Mem.h"
#include "core/TsCore_Param.h"
#include "core/TsLibC_Memory.h"
#include "core/TsLibC_Packer.h"
#include "core/TsLibC_Printf.h"
#include "resources/TsRscFactory.h"

namespace RscManager {

using namespace detail;

namespace {

constexpr std::uint32_t kItemsPerBudgetCheck = 16;
constexpr std::size_t kCacheAlignment = 16;

struct Budget {
    float start;
    float seconds;

    bool IsSpent() const { return ts::clock::GetSeconds() - start > seconds; }
    // Loops over items look at the clock before the first item and then every 16 items.
    bool IsSpentAt(const std::uint32_t cursor) const { return cursor % kItemsPerBudgetCheck == 0 && IsSpent(); }
};

void LeaveOut(const RscUID inUID, const char* const inReason) {
    ts::libc::Printf("<Tarsel> RscManager: Rsc 0x%08X left out: %s !\n", inUID, inReason);
}

// The item at index gives way to the last one, which is examined next.
void RemoveToLoad(const std::uint32_t inIndex) {
    g.toLoad[inIndex] = g.toLoad[g.toLoad.size() - 1];
    g.toLoad._pop_back();
}

void CompleteRequest() {
    PrefetchQ* const request = g.current;
    request->uids.clear();
    for (const ToLoadRsc& item : g.toLoad) {
        request->uids.push_back(item.toc->uid);
    }
    g.toLoad.clear();
    request->state = PQ_DONE;
    request->next = nullptr;
    g.current = nullptr;
    g.loader = LS_IDLE;
}

bool StartNextRequest() {
    if (g.qSize == 0) {
        return false;
    }
    PrefetchQ* const request = g.head;
    g.head = request->next;
    if (g.head == nullptr) {
        g.qTail = nullptr;
    }
    --g.qSize;
    request->next = nullptr;
    g.current = request;
    g.toLoad.clear();
    g.curToLoadBSize = 0;
    g.curLoadedBSize = 0;
    g.visited.clear();
    g.cursor = 0;
    g.loader = LS_COLLECT;
    return true;
}

// Adds the UID to the visited set; false when it was there already.
bool MarkVisited(const RscUID inUID) {
    std::uint32_t low = 0;
    std::uint32_t high = g.visited.size();
    while (low < high) {
        const std::uint32_t middle = (low + high) / 2;
        if (g.visited[middle] < inUID) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    if (low < g.visited.size() && g.visited[low] == inUID) {
        return false;
    }
    g.visited.insert(g.visited.begin() + low, inUID);
    return true;
}

// Starts the walk of a UID not yet visited: nothing for an unknown one, one without a factory or
// one already loaded (whose dependencies are then not loaded again either).
void PushVisit(const RscUID inUID) {
    const ts::rsc::TocEntry* const entry = FindEntry(inUID);
    if (entry == nullptr) {
        LeaveOut(inUID, "not in the archive");
        return;
    }
    RscFactory* const factory = FindFactory(entry->classUID);
    if (factory == nullptr) {
        LeaveOut(inUID, "no factory for its class");
        return;
    }
    if (!factory->HasRsc(inUID)) {
        g.visitStack.push_back({entry, factory, 0});
    }
}

// Depth first, dependencies in table order before their dependent; an explicit stack, so that a
// long chain in the table cannot exhaust the call stack.
void Visit(const RscUID inUID) {
    if (!MarkVisited(inUID)) {
        return;
    }
    g.visitStack.clear();
    PushVisit(inUID);
    while (g.visitStack.size() > 0) {
        VisitFrame& frame = g.visitStack[g.visitStack.size() - 1];
        if (frame.nextDep < frame.toc->depCount) {
            const RscUID dependency = g.toc.deps[frame.toc->depFirst + frame.nextDep];
            ++frame.nextDep;
            if (MarkVisited(dependency)) {
                PushVisit(dependency);
            }
            continue;
        }
        g.toLoad.push_back({frame.toc, frame.factory, nullptr, 0});
        g.visitStack._pop_back();
    }
}

bool Collect(const Budget& inBudget) {
    const ts::vector<unsigned int>& uids = g.current->uids;
    for (; g.cursor < uids.size(); ++g.cursor) {
        if (inBudget.IsSpentAt(g.cursor)) {
            return false;
        }
        if (uids[g.cursor] != 0) {
            Visit(uids[g.cursor]);
        }
    }
    if (g.toLoad.size() == 0) {
        CompleteRequest();
        return true;
    }
    g.cursor = 0;
    g.loader = LS_SIZE;
    return true;
}

bool Size(const Budget& inBudget) {
    while (g.cursor < g.toLoad.size()) {
        if (inBudget.IsSpentAt(g.cursor)) {
            return false;
        }
        ToLoadRsc& item = g.toLoad[g.cursor];
        TS_ASSERT(item.toc->datBSsize > 0);
        const RscUID uid = item.toc->uid;
        item.prefBSize = item.factory->GetLoadBSize(uid, item.toc->datBSsize);
        const char* reason = nullptr;
        if (item.prefBSize == 0) {
            reason = "its factory refuses to load it";
        } else if (item.prefBSize > item.toc->datBSsize) {
            reason = "its factory asks for more bytes than the archive holds";
        } else {
            item.data = item.factory->Alloc(item.prefBSize);
            if (item.data == nullptr) {
                reason = "no memory for its image";
            }
        }
        if (reason != nullptr) {
            LeaveOut(uid, reason);
            RemoveToLoad(g.cursor);
            continue;
        }
        g.curToLoadBSize += item.prefBSize;
        ++g.cursor;
    }
    if (g.toLoad.size() == 0) {
        CompleteRequest();
        return true;
    }
    g.loader = LS_SORT;
    return true;
}

bool SortPass() {
    bool swapped = false;
    for (std::uint32_t i = 1; i < g.toLoad.size(); ++i) {
        ToLoadRsc& a = g.toLoad[i - 1];
        ToLoadRsc& b = g.toLoad[i];
        if (a.toc->datOffset > b.toc->datOffset) {
            const ToLoadRsc swap = a;
            a = b;
            b = swap;
            swapped = true;
        }
    }
    return swapped;
}

bool Sort(const Budget& inBudget) {
    do {
        if (inBudget.IsSpent()) {
            return false;
        }
    } while (SortPass());
    g.cursor = 0;
    g.curItemReadBSize = 0;
    g.curRP_RCacheBOffset = 0;
    g.failedReads = 0;
    g.curRP_RCachePtr = ts::mem::AllocAF2(g.cacheBSize, kCacheAlignment);
    if (g.curRP_RCachePtr == nullptr) {
        ts::libc::Printf("<Tarsel> RscManager: No memory for the read cache (%u bytes), request failed !\n",
                         g.cacheBSize);
        FailCurrentRequest();
        return true;
    }
    g.loader = LS_PLAN;
    return true;
}

std::uint32_t RoundUpTo(const std::uint32_t value, const std::uint32_t multiple) {
    return multiple != 0 ? (value + multiple - 1) / multiple * multiple : value;
}

// One window from the first unread byte of the current item over as many following items as
// the cache and the largest gap allow.
void Plan() {
    TS_ASSERT(g.cursor < g.toLoad.size());
    const ToLoadRsc& item = g.toLoad[g.cursor];
    const std::uint32_t from = item.toc->datOffset + g.curItemReadBSize;
    const std::uint32_t off1 = item.toc->datOffset + item.prefBSize;
    if (from != g.curRP_RCacheBOffset) {
        g.curRP_RCacheBOffset = from & g.alignMask;
    }
    TS_ASSERT(off1 > g.curRP_RCacheBOffset);
    const std::uint32_t start = g.curRP_RCacheBOffset;
    std::uint32_t end = off1;
    for (std::uint32_t i = g.cursor + 1; i < g.toLoad.size(); ++i) {
        const ToLoadRsc& next = g.toLoad[i];
        const std::uint32_t off0 = next.toc->datOffset;
        // Images that share bytes come from a damaged archive: the later one is read in a window
        // of its own (Distribute stops at an item that starts before the window). Said once per item.
        if (off0 < end) {
            if (g.curItemReadBSize == 0) {
                ts::libc::Printf("<Tarsel> RscManager: Rsc 0x%08X overlaps the image before it [BF=\"%s\"] !\n",
                                 next.toc->uid, g.bigFileName);
            }
            break;
        }
        if (off0 - start >= g.cacheBSize || off0 - end > g.maxGap) {
            break;
        }
        end = off0 + next.prefBSize;
    }
    const std::uint64_t wanted = RoundUpTo(RoundUpTo(end - start, g.granularity), ts::file::TSHW_FILE_BALIGN);
    g.curRP_RCacheBSize = static_cast<std::uint32_t>(wanted < g.cacheBSize ? wanted : g.cacheBSize);
    if (!g.datRR.Setup(g.curRP_RCachePtr, g.curRP_RCacheBSize, start) ||
        !ts::file::AddReadRequest(&g.datRR, ReadPriority())) {
        g.datRR.state = ts::file::RR_FAILED;
    }
    g.loader = LS_READ;
}

void RecordLoaded(const RscUID inUID, const float inTime) {
    if (g.loaded.size() < g.loadedCapacity) {
        g.loaded.push_back({inUID, inTime});
    } else {
        g.loadedOverflow = true;
    }
}

// Copies what the window holds into the items, from the current one on; true when every item
// is complete.
bool Distribute(const float inTime) {
    const std::uint32_t window0 = g.curRP_RCacheBOffset;
    const std::uint64_t window1 = std::uint64_t{window0} + g.curRP_RCacheBSize;
    const auto* const cache = static_cast<const std::uint8_t*>(g.curRP_RCachePtr);
    while (g.cursor < g.toLoad.size()) {
        const ToLoadRsc& item = g.toLoad[g.cursor];
        const std::uint32_t off0 = item.toc->datOffset;
        const std::uint32_t from = off0 + g.curItemReadBSize;
        const std::uint32_t off1 = off0 + item.prefBSize;
        if (from < window0 || from >= window1) {
            return false;
        }
        const std::uint32_t to = off1 < window1 ? off1 : static_cast<std::uint32_t>(window1);
        TS_ASSERT((to - from) <= item.prefBSize);
        ts::libc::Memcpy(static_cast<std::uint8_t*>(item.data) + (from - off0), cache + (from - window0), to - from);
        g.curLoadedBSize += to - from;
        if (to != off1) {
            g.curItemReadBSize = to - off0;
            return false;
        }
        RecordLoaded(item.toc->uid, inTime);
        g.curItemReadBSize = 0;
        ++g.cursor;
    }
    return true;
}

bool Read(const float inTime) {
    const std::int32_t state = g.datRR.state;
    if (state == ts::file::RR_QUEUED) {
        return false;
    }
    if (state == ts::file::RR_DONE) {
        g.failedReads = 0;
        if (Distribute(inTime)) {
            ts::mem::Free(g.curRP_RCachePtr);
            g.curRP_RCachePtr = nullptr;
            g.cursor = 0;
            g.loader = LS_FINISH;
        } else {
            g.curRP_RCacheBOffset += g.curRP_RCacheBSize;
            g.loader = LS_PLAN;
        }
        return true;
    }
    ++g.failedReads;
    bool retry = true;
    ts::core::GetBoolParam(ts::core::PR_RSC_RETRY, &retry);
    if (retry && g.failedReads < kMaxReadTries) {
        g.loader = LS_PLAN;
        return true;
    }
    ts::libc::Printf("<Tarsel> RscManager: .DAT read fails [BF=\"%s\", offset 0x%X, %u bytes] after %u tries, "
                     "request failed !\n",
                     g.bigFileName, g.curRP_RCacheBOffset, g.curRP_RCacheBSize, g.failedReads);
    FailCurrentRequest();
    return true;
}

// Replaces a packed image by its unpacked copy from the same factory; the reason of a failure,
// or null. The stored size is checked before anything of that size is allocated.
const char* UnpackImage(const ToLoadRsc& inItem, void*& ioData, std::uint32_t& ioBSize) {
    std::uint32_t unpackedBSize = 0;
    if (!ts::libc::IsPacked(ioData, ioBSize, &unpackedBSize)) {
        return nullptr;
    }
    if (unpackedBSize > ts::libc::MaxUnpackedBSize(ioBSize)) {
        return "its packed block claims more bytes than it can unpack to";
    }
    if (unpackedBSize > kMaxImageBSize) {
        return "its unpacked size is past the largest image";
    }
    void* const unpacked = inItem.factory->Alloc(unpackedBSize);
    if (unpacked == nullptr) {
        return "Rsc memory allocation for unpack has failed";
    }
    if (!ts::libc::Unpack(ioData, ioBSize, unpacked)) {
        inItem.factory->Free(unpacked, unpackedBSize);
        return "Rsc unpack has failed";
    }
    inItem.factory->Free(ioData, ioBSize);
    ioData = unpacked;
    ioBSize = unpackedBSize;
    return nullptr;
}

// Hands the (unpacked) image to the factory; on failure the image goes back to the factory and
// the reason is returned.
const char* HandOver(const ToLoadRsc& inItem) {
    void* data = inItem.data;
    std::uint32_t bsize = inItem.prefBSize;
    const char* reason = UnpackImage(inItem, data, bsize);
    if (reason == nullptr && !inItem.factory->PrefetchRsc(inItem.toc->uid, data, bsize)) {
        reason = "its factory refuses the image";
    }
    if (reason != nullptr) {
        inItem.factory->Free(data, bsize);
    }
    return reason;
}

bool Finish(const Budget& inBudget) {
    while (g.cursor < g.toLoad.size()) {
        if (inBudget.IsSpentAt(g.cursor)) {
            return false;
        }
        const ToLoadRsc& item = g.toLoad[g.cursor];
        const char* const reason = HandOver(item);
        if (reason != nullptr) {
            LeaveOut(item.toc->uid, reason);
            RemoveToLoad(g.cursor);
            continue;
        }
        ++g.cursor;
    }
    CompleteRequest();
    return true;
}

} // namespace

void Update(const float inBudgetMs) {
    if (!IsOpen()) {
        return;
    }
    const Budget budget = {ts::clock::GetSeconds(), (inBudgetMs > 0.0f ? inBudgetMs : 1.0f) * 0.001f};
    for (;;) {
        bool goOn = false;
        switch (g.loader) {
        case LS_IDLE:
            goOn = StartNextRequest();
            break;
        case LS_COLLECT:
            goOn = Collect(budget);
            break;
        case LS_SIZE:
            goOn = Size(budget);
            break;
        case LS_SORT:
            goOn = Sort(budget);
            break;
        case LS_PLAN:
            Plan();
            break;
        case LS_READ:
            goOn = Read(budget.start);
            break;
        case LS_FINISH:
            goOn = Finish(budget);
            break;
        }
        if (!goOn) {
            return;
        }
    }
}

} // namespace RscManager
