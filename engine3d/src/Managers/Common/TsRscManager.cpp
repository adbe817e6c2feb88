#include "managers/TsRscManager.h"

#include "TsRscManager_State.h"
#include "core/TsCore.h"
#include "core/TsCore_Assert.h"
#include "core/TsCore_File.h"
#include "core/TsCore_Mem.h"
#include "core/TsCore_Param.h"
#include "core/TsLibC_Printf.h"
#include "core/TsLibC_String.h"
#include "resources/TsRawData.h"
#include "resources/TsRscFactory.h"

namespace RscManager {

namespace detail {

State::State()
    : bigFileName{}, tocBuffer(nullptr), toc{}, factories(ts::mem::ALLOC_FLAGS_STL),
      ownFactories(ts::mem::ALLOC_FLAGS_STL), head(nullptr), qTail(nullptr), qSize(0), current(nullptr),
      loader(LS_IDLE), cursor(0), visited(ts::mem::ALLOC_FLAGS_STL), visitStack(ts::mem::ALLOC_FLAGS_STL),
      toLoad(ts::mem::ALLOC_FLAGS_STL), curRP_RCachePtr(nullptr), curRP_RCacheBOffset(0), curRP_RCacheBSize(0),
      curItemReadBSize(0), failedReads(0), curToLoadBSize(0), curLoadedBSize(0), loaded(ts::mem::ALLOC_FLAGS_STL),
      loadedCapacity(0), loadedOverflow(false), cacheBSize(0), maxGap(0), alignMask(0), granularity(0) {}

State g;

bool IsOpen() {
    return g.bigFileName[0] != '\0';
}

const ts::rsc::TocEntry* FindEntry(const RscUID inUID) {
    if (inUID == 0 || !IsOpen() || g.toc.count == 0) {
        return nullptr;
    }
    std::uint32_t low = 0;
    std::uint32_t high = g.toc.count - 1;
    for (;;) {
        const std::uint32_t middle = (low + high) / 2;
        const ts::rsc::TocEntry& entry = g.toc.entries[middle];
        if (entry.uid == inUID) {
            return &entry;
        }
        if (low == high) {
            return nullptr;
        }
        if (entry.uid > inUID) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
}

std::uint32_t ReadPriority() {
    std::uint32_t priority = 8;
    ts::core::GetUInt32Param(ts::core::PR_RSC_READ_PRIORITY, &priority);
    return priority < ts::file::kPriorityLevels ? priority : ts::file::kPriorityLevels - 1;
}

void FailCurrentRequest() {
    // While finishing, the items before the cursor already belong to their factories.
    for (std::uint32_t i = g.loader == LS_FINISH ? g.cursor : 0; i < g.toLoad.size(); ++i) {
        const ToLoadRsc& item = g.toLoad[i];
        item.factory->Free(item.data, item.prefBSize);
    }
    g.toLoad.clear();
    ts::mem::Free(g.curRP_RCachePtr);
    g.curRP_RCachePtr = nullptr;
    g.current->state = PQ_FAILED;
    g.current->next = nullptr;
    g.current = nullptr;
    g.loader = LS_IDLE;
}

} // namespace detail

using namespace detail;

namespace {

bool gInitialised = false;

std::uint32_t RoundUp(const std::uint64_t value, const std::uint32_t multiple) {
    const std::uint64_t rounded = (value + multiple - 1) / multiple * multiple;
    return rounded > 0xFFFFFFFFull ? 0xFFFFFFFFu / multiple * multiple : static_cast<std::uint32_t>(rounded);
}

std::uint32_t UInt32Param(const ts::core::ParamId id, const std::uint32_t fallback) {
    std::uint32_t value = fallback;
    ts::core::GetUInt32Param(id, &value);
    return value;
}

// The tuning values of the loader. The cache holds at least one alignment step, so that every
// window reaches the bytes it is meant for, and reads stay multiples of the file service's
// transfer alignment.
void ReadTuning() {
    const std::uint32_t alignment = UInt32Param(ts::core::PR_RSC_ALIGNMENT, 2048);
    g.alignMask = alignment == 0 ? 0xFFFFFFFFu : ~(alignment - 1);
    const std::uint32_t cache = UInt32Param(ts::core::PR_RSC_CACHE_BSIZE, 65536);
    g.cacheBSize = RoundUp(cache > alignment ? cache : alignment, ts::file::TSHW_FILE_BALIGN);
    if (g.cacheBSize == 0) {
        g.cacheBSize = ts::file::TSHW_FILE_BALIGN;
    }
    g.maxGap = UInt32Param(ts::core::PR_RSC_MAX_GAP, 4096);
    g.granularity = UInt32Param(ts::core::PR_RSC_GRANULARITY, 512);
    g.loadedCapacity = UInt32Param(ts::core::PR_RSC_LOADED_CAPACITY, 4096) / sizeof(LoadedRsc);
}

void ForgetArchive() {
    ts::mem::Free(g.tocBuffer);
    g.tocBuffer = nullptr;
    g.toc = {};
    g.bigFileName[0] = '\0';
}

// Reads the current file, the .TOC, whole into the table buffer.
bool ReadToc(std::uint32_t* const outBSize) {
    const std::uint32_t fileBSize = ts::file::GetSize();
    const std::uint32_t readBSize = RoundUp(fileBSize, 32);
    g.tocBuffer = readBSize != 0 ? ts::mem::AllocAF2(RoundUp(readBSize, 128), 16) : nullptr;
    if (readBSize != 0 && g.tocBuffer == nullptr) {
        ts::libc::Printf("<Tarsel> RscManager: Not enough memory [BF=\"%s\"] !\n", g.bigFileName);
        return false;
    }
    const bool queued = g.tocRR.Setup(g.tocBuffer, readBSize, 0) && ts::file::AddReadRequest(&g.tocRR, ReadPriority());
    while (queued && g.tocRR.state == ts::file::RR_QUEUED) {
        ts::core::Update();
    }
    if (!queued || g.tocRR.state != ts::file::RR_DONE) {
        ts::libc::Printf("<Tarsel> RscManager: Read .TOC fails [BF=\"%s\"] !\n", g.bigFileName);
        ts::libc::Printf(queued ? "<Tarsel> RscManager: file::RR error !\n"
                                : "<Tarsel> RscManager: file::AddReadRequest() error !\n");
        return false;
    }
    *outBSize = fileBSize;
    return true;
}

RscFactory* FactoryOf(const RscUID inUID) {
    const ts::rsc::TocEntry* const entry = FindEntry(inUID);
    return entry != nullptr ? FindFactory(entry->classUID) : nullptr;
}

// Ends every request: the one being loaded fails, the queued ones are aborted.
void EndAllRequests() {
    if (g.current != nullptr) {
        // A read in progress is abandoned by closing the file before its cache goes.
        ts::file::CancelReadRequest(&g.datRR);
        if (g.datRR.state == ts::file::RR_QUEUED) {
            ts::file::Close();
        }
        FailCurrentRequest();
    }
    while (g.head != nullptr) {
        PrefetchQ* const request = g.head;
        g.head = request->next;
        request->state = PQ_ABORTED;
        request->next = nullptr;
    }
    g.qTail = nullptr;
    g.qSize = 0;
}

} // namespace

bool Init() {
    if (gInitialised) {
        return true;
    }
    gInitialised = true;
    g.loaded.clear();
    g.loadedOverflow = false;
    g.factories.clear();
    g.toLoad.clear();
    g.visited.clear();
    g.loader = LS_IDLE;
    RegisterFactories(ts::rsc::EngineFactories());
    TsRawData::InitRegistry();
    return true;
}

void Shut() {
    if (!gInitialised) {
        return;
    }
    EndAllRequests();
    if (!CloseBigFile() && IsOpen()) {
        ForgetArchive();
    }
    for (const FactoryDesc& desc : g.factories) {
        desc.factory->Shut();
    }
    for (RscFactory* const factory : g.ownFactories) {
        ts::DeleteRscFactory(factory);
    }
    TsRawData::ShutRegistry();
    g.factories.free();
    g.ownFactories.free();
    g.loaded.free();
    g.toLoad.free();
    g.visited.free();
    g.visitStack.free();
    gInitialised = false;
}

bool OpenBigFile(const char* const inBaseName) {
    if (inBaseName == nullptr || IsOpen()) {
        return false;
    }
    const std::size_t length = ts::libc::Strlen(inBaseName);
    if (length == 0 || length > kMaxBaseNameLength) {
        ts::libc::Printf("<Tarsel> RscManager: Invalid base name [BF=\"%s\"] !\n", inBaseName);
        return false;
    }
    ts::libc::Strcpy(g.bigFileName, inBaseName);
    ts::libc::Strcat(g.bigFileName, ts::rsc::kTocExtension);
    if (!ts::file::Open(g.bigFileName)) {
        ts::libc::Printf("<Tarsel> RscManager: Open .TOC fails [BF=\"%s\"] !\n", inBaseName);
        g.bigFileName[0] = '\0';
        return false;
    }
    std::uint32_t tocBSize = 0;
    const bool read = ReadToc(&tocBSize);
    ts::file::Close();
    if (!read) {
        ForgetArchive();
        return false;
    }
    g.bigFileName[length] = '\0';
    ts::libc::Strcat(g.bigFileName, ts::rsc::kDatExtension);
    if (!ts::file::Open(g.bigFileName)) {
        ts::libc::Printf("<Tarsel> RscManager: .DAT is missing [BF=\"%s\"] !\n", inBaseName);
        ForgetArchive();
        return false;
    }
    ts::rsc::TocFault fault = {};
    if (!ts::rsc::ValidateToc(g.tocBuffer, tocBSize, ts::file::GetSize(), &g.toc, &fault)) {
        ts::libc::Printf("<Tarsel> RscManager: Invalid .TOC [BF=\"%s\"]: %s (entry %u) !\n", inBaseName, fault.reason,
                         fault.entry);
        ts::file::Close();
        ForgetArchive();
        return false;
    }
    g.bigFileName[length] = '\0';
    ReadTuning();
    g.loaded.clear();
    g.loaded._reserve(g.loadedCapacity);
    g.loadedOverflow = false;
    ts::libc::Printf("<Tarsel> RscManager: BF Opened [BF=\"%s\"].\n", g.bigFileName);
    return true;
}

bool CloseBigFile() {
    if (!IsOpen() || g.qSize > 0 || g.current != nullptr) {
        return false;
    }
    if (!ts::file::Close()) {
        return false;
    }
    g.loaded.clear();
    ForgetArchive();
    g.head = nullptr;
    g.qTail = nullptr;
    return true;
}

const char* GetBigFileName() {
    return IsOpen() ? g.bigFileName : nullptr;
}

std::uint32_t GetNbRsc() {
    return IsOpen() ? g.toc.count : 0;
}

RscUID GetRscUID(const std::uint32_t inIndex) {
    return IsOpen() && inIndex < g.toc.count ? g.toc.entries[inIndex].uid : 0;
}

bool GetRscInfo(const RscUID inUID, std::uint32_t* const outInfo) {
    const ts::rsc::TocEntry* const entry = FindEntry(inUID);
    if (entry == nullptr) {
        return false;
    }
    if (outInfo != nullptr) {
        const std::uint32_t words[8] = {entry->uid,           entry->classUID,  entry->datBSsize, entry->datOffset,
                                        entry->unpackedBSize, entry->unused[0], entry->unused[1], entry->depCount};
        for (int i = 0; i < 8; ++i) {
            outInfo[i] = words[i];
        }
    }
    return true;
}

RscUID FindUIDByClass(const RscClassUID inClassUID, const RscUID inAfterUID) {
    if (!IsOpen()) {
        return 0;
    }
    std::uint32_t start = 0;
    if (inAfterUID != 0) {
        const ts::rsc::TocEntry* const after = FindEntry(inAfterUID);
        if (after == nullptr) {
            return 0;
        }
        start = static_cast<std::uint32_t>(after - g.toc.entries) + 1;
    }
    for (std::uint32_t i = start; i < g.toc.count; ++i) {
        if (g.toc.entries[i].classUID == inClassUID) {
            return g.toc.entries[i].uid;
        }
    }
    return 0;
}

bool RegisterFactory(RscFactory* const inFactory) {
    if (inFactory == nullptr || inFactory->GetClassUID() == 0) {
        return false;
    }
    const RscClassUID classUID = inFactory->GetClassUID();
    std::uint32_t at = 0;
    for (; at < g.factories.size(); ++at) {
        FactoryDesc& desc = g.factories[at];
        if (desc.factory == inFactory) {
            return true;
        }
        if (desc.classUID >= classUID) {
            break;
        }
    }
    // The new factory starts before it takes its place: one that cannot start is refused, and the
    // factory it would replace stays, so that the class keeps a working factory.
    if (!inFactory->Init()) {
        ts::libc::Printf("<Tarsel> RscManager: Factory of class 0x%08X failed to initialize !\n", classUID);
        return false;
    }
    if (at < g.factories.size() && g.factories[at].classUID == classUID) {
        g.factories[at].factory->Shut();
        g.factories[at].factory = inFactory;
        return true;
    }
    g.factories.insert(g.factories.begin() + at, {inFactory, classUID});
    return true;
}

bool RegisterFactories(const RscFactoryList inMakers) {
    bool allStarted = true;
    for (const RscFactoryMaker make : inMakers) {
        RscFactory* const factory = make();
        if (factory == nullptr || !RegisterFactory(factory)) {
            ts::libc::Printf("<Tarsel> RscManager: A resource factory cannot start !\n");
            ts::DeleteRscFactory(factory);
            allStarted = false;
            continue;
        }
        g.ownFactories.push_back(factory);
    }
    return allStarted;
}

RscFactory* FindFactory(const RscClassUID inClassUID) {
    if (inClassUID == 0 || g.factories.size() == 0) {
        return nullptr;
    }
    std::uint32_t low = 0;
    std::uint32_t high = g.factories.size() - 1;
    for (;;) {
        const std::uint32_t middle = (low + high) / 2;
        const FactoryDesc& desc = g.factories[middle];
        if (desc.classUID == inClassUID) {
            return desc.factory;
        }
        if (low == high) {
            return nullptr;
        }
        if (desc.classUID > inClassUID) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
}

std::uint32_t GetNbFactories() {
    return g.factories.size();
}

RscFactory* GetFactory(const std::uint32_t inIndex) {
    return inIndex < g.factories.size() ? g.factories[inIndex].factory : nullptr;
}

TsResource* CreateInstance(const RscUID inUID) {
    RscFactory* const factory = FactoryOf(inUID);
    return factory != nullptr ? factory->CreateInstance(inUID) : nullptr;
}

bool HasRsc(const RscUID inUID) {
    const RscFactory* const factory = FactoryOf(inUID);
    return factory != nullptr && factory->HasRsc(inUID);
}

bool FreeRsc(const RscUID inUID) {
    RscFactory* const factory = FactoryOf(inUID);
    return factory != nullptr && factory->FreeRsc(inUID);
}

std::uint32_t FreeRscList(const ts::vector<unsigned int>& inUIDs) {
    std::uint32_t freed = 0;
    for (const unsigned int uid : inUIDs) {
        if (uid != 0 && FreeRsc(uid)) {
            ++freed;
        }
    }
    return freed;
}

std::uint32_t FreePrefetchQ(PrefetchQ* const inRequest) {
    if (inRequest == nullptr || inRequest->state == PQ_QUEUED) {
        return 0;
    }
    return FreeRscList(inRequest->uids);
}

std::uint32_t FreeAllRsc() {
    std::uint32_t freed = 0;
    for (std::uint32_t i = 0; i < GetNbRsc(); ++i) {
        if (FreeRsc(g.toc.entries[i].uid)) {
            ++freed;
        }
    }
    return freed;
}

bool AddPrefetchQ(PrefetchQ* const inRequest) {
    if (!IsOpen() || inRequest == nullptr || inRequest->state == PQ_QUEUED) {
        return false;
    }
    inRequest->next = nullptr;
    if (g.head != nullptr) {
        TS_ASSERT(g.qTail);
        if (g.qTail == nullptr) {
            return false;
        }
        g.qTail->next = inRequest;
    } else {
        g.head = inRequest;
    }
    g.qTail = inRequest;
    ++g.qSize;
    inRequest->state = PQ_QUEUED;
    return true;
}

bool AbortPrefetchQ(PrefetchQ* const inRequest) {
    if (g.qSize == 0 || inRequest == nullptr || inRequest->state != PQ_QUEUED || inRequest == g.current) {
        return false;
    }
    PrefetchQ* previous = nullptr;
    for (PrefetchQ* at = g.head; at != nullptr; previous = at, at = at->next) {
        if (at != inRequest) {
            continue;
        }
        // A queued request changed by its owner breaks the links.
        if (at == g.head && at == g.qTail) {
            TS_ASSERT(g.qSize == 1);
        }
        if (at != g.qTail) {
            TS_ASSERT(at->next);
        }
        (previous != nullptr ? previous->next : g.head) = at->next;
        if (g.qTail == at) {
            g.qTail = previous;
        }
        TS_ASSERT(g.qSize > 0);
        --g.qSize;
        at->state = PQ_ABORTED;
        at->next = nullptr;
        return true;
    }
    return false;
}

PrefetchQ* GetProgress(float* const outRatio) {
    float ratio = 0.0f;
    if (g.current != nullptr) {
        TS_ASSERT(g.curLoadedBSize <= g.curToLoadBSize);
        if (g.curToLoadBSize != 0) {
            ratio = static_cast<float>(g.curLoadedBSize) / static_cast<float>(g.curToLoadBSize);
        }
    }
    if (outRatio != nullptr) {
        *outRatio = ratio;
    }
    return g.current;
}

bool GetLoadedList(ts::vector<LoadedRsc>& outList) {
    outList = g.loaded;
    g.loaded.clear();
    const bool overflow = g.loadedOverflow;
    g.loadedOverflow = false;
    return overflow;
}

} // namespace RscManager
