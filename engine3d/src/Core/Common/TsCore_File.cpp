#include "core/TsCore_File.h"

#include "TsCore_FileDevices.h"
#include "core/TsCore_Assert.h"
#include "core/TsCore_Clock.h"
#include "core/TsCore_FileNative.h"
#include "core/TsCore_Param.h"
#include "core/TsLibC_Printf.h"

namespace ts::file {

namespace {

struct RequestList {
    ReadRequest* head;
    ReadRequest* tail;
};

struct CurrentFile {
    Device* device;
    std::uint32_t size;
    std::uint32_t lockCount;
    std::uint16_t pauseMask;
    std::uint32_t queuedCount;
    ReadRequest* current;
    bool busy;
    std::uint32_t completedCount;
    RequestList levels[kPriorityLevels];
};

CurrentFile gFile;

constexpr std::uint32_t kProbePriority = 8;

// The read CheckStatus queues to probe the device, and when it last did; forgotten at shut.
struct StatusProbe {
    alignas(TSHW_FILE_BALIGN) unsigned char buffer[TSHW_FILE_BALIGN];
    ReadRequest request;
    bool everQueued;
    float queuedAt;
};

StatusProbe gProbe;

ReadRequest* PopHead(RequestList& list) {
    ReadRequest* const request = list.head;
    list.head = request->next;
    if (list.head == nullptr) {
        list.tail = nullptr;
    }
    request->next = nullptr;
    return request;
}

// Every request that can no longer be served fails, so that its owner stops waiting for it.
void FailPendingRequests() {
    for (RequestList& list : gFile.levels) {
        while (list.head != nullptr) {
            PopHead(list)->state = RR_FAILED;
        }
    }
    if (gFile.busy && gFile.current != nullptr) {
        gFile.current->state = RR_FAILED;
    }
}

void ForgetCurrentFile() {
    FailPendingRequests();
    gFile = {};
}

// The current device, or null when there is none or it is no longer ready (the file is then
// forgotten).
Device* ReadyDevice() {
    if (gFile.device == nullptr) {
        return nullptr;
    }
    if (!gFile.device->IsReady()) {
        ForgetCurrentFile();
        return nullptr;
    }
    return gFile.device;
}

bool HasNonEmptyFile() {
    return ReadyDevice() != nullptr && gFile.size != 0;
}

ReadRequest* TakeNextRequest() {
    for (int level = kPriorityLevels - 1; level >= 0; --level) {
        RequestList& list = gFile.levels[level];
        if ((gFile.pauseMask & (1u << level)) == 0 && list.head != nullptr) {
            --gFile.queuedCount;
            return PopHead(list);
        }
    }
    return nullptr;
}

void StartNextRead(Device& device) {
    while (gFile.queuedCount > 0) {
        ReadRequest* const request = TakeNextRequest();
        if (request == nullptr) {
            return;
        }
        gFile.current = request;
        gFile.busy = true;
        if (GetForcedStatus() == 0 &&
            device.StartRead(&request->progress, request->buffer, request->bsize, request->offset, request->offset2,
                             request->offset3, request->offset4)) {
            return;
        }
        request->state = RR_FAILED;
        gFile.current = nullptr;
        gFile.busy = false;
    }
}

void CollectFinishedRead(Device& device) {
    ReadRequest* const curRR = gFile.current;
    TS_ASSERT(curRR);
    if (curRR != nullptr) {
        if (device.GetReadResult()) {
            curRR->state = RR_DONE;
            ++gFile.completedCount;
        } else {
            curRR->state = RR_FAILED;
        }
    }
    gFile.current = nullptr;
    gFile.busy = false;
}

} // namespace

bool Open(const char* const path) {
    if (ReadyDevice() != nullptr) {
        return false;
    }
    Device* device = nullptr;
    const char* devicePath = nullptr;
    if (!ResolvePath(path, &device, &devicePath)) {
        return false;
    }
    std::uint32_t size = 0;
    if (GetForcedStatus() != 0 || !device->Open(devicePath, &size)) {
        return false;
    }
    gFile = {};
    gFile.device = device;
    gFile.size = size;
    return true;
}

bool Close() {
    Device* const device = ReadyDevice();
    if (device == nullptr) {
        return true;
    }
    if (gFile.queuedCount > 0) {
        return false;
    }
    if (gFile.lockCount > 0) {
        ts::libc::Printf("<Tarsel> The current file is locked !\n");
        return false;
    }
    device->Abort();
    if (!device->Close()) {
        return false;
    }
    ForgetCurrentFile();
    return true;
}

std::uint32_t GetSize() {
    return ReadyDevice() != nullptr ? gFile.size : 0;
}

bool Lock() {
    if (ReadyDevice() == nullptr) {
        return false;
    }
    ++gFile.lockCount;
    return true;
}

bool Unlock() {
    if (ReadyDevice() == nullptr) {
        return false;
    }
    if (gFile.lockCount > 0) {
        --gFile.lockCount;
    }
    return true;
}

std::uint32_t GetForcedStatus() {
    std::uint32_t forced = 0xFFFFFFFF;
    return core::GetUInt32Param(core::PR_FILE_FORCED_STATUS, &forced) ? forced : 0xFFFFFFFF;
}

int GetStatus() {
    const Device* const device = ReadyDevice();
    if (device == nullptr) {
        return FS_NO_FILE;
    }
    const std::uint32_t forced = GetForcedStatus();
    return forced != 0 ? static_cast<int>(forced) : device->GetStatus();
}

bool AddReadRequest(ReadRequest* const request, const std::uint32_t priority) {
    if (!HasNonEmptyFile()) {
        return false;
    }
    if (request == nullptr || request->state == RR_QUEUED) {
        ts::libc::Printf("AddReadRequest error: request is not ready !\n");
        return false;
    }
    const auto address = reinterpret_cast<std::uintptr_t>(request->buffer);
    if (request->bsize == 0 || address == 0) {
        ts::libc::Printf("AddReadRequest error: invalid request size (%u) or buffer ptr (0x%016llx)!\n", request->bsize,
                         static_cast<unsigned long long>(address));
        return false;
    }
    if (address % TSHW_FILE_BALIGN != 0) {
        ts::libc::Printf("file::AddReadRequest : Not aligned pointer 0x%016llx. Request rejected !\n",
                         static_cast<unsigned long long>(address));
        return false;
    }
    if (request->bsize % TSHW_FILE_BALIGN != 0) {
        ts::libc::Printf("file::AddReadRequest : Not aligned bsize 0x%x. Request rejected !\n", request->bsize);
        return false;
    }
    const std::uint32_t low = priority & 0xFF;
    RequestList& list = gFile.levels[low >= kPriorityLevels ? kPriorityLevels - 1 : low];
    request->next = nullptr;
    if (list.tail != nullptr) {
        list.tail->next = request;
    } else {
        list.head = request;
    }
    list.tail = request;
    ++gFile.queuedCount;
    request->state = RR_QUEUED;
    return true;
}

bool CancelReadRequest(ReadRequest* const request) {
    if (ReadyDevice() == nullptr || request == nullptr || request->state != RR_QUEUED) {
        return false;
    }
    for (RequestList& list : gFile.levels) {
        ReadRequest* previous = nullptr;
        for (ReadRequest* at = list.head; at != nullptr; previous = at, at = at->next) {
            if (at != request) {
                continue;
            }
            (previous != nullptr ? previous->next : list.head) = at->next;
            if (list.tail == at) {
                list.tail = previous;
            }
            at->next = nullptr;
            at->state = RR_CANCELLED;
            --gFile.queuedCount;
            return true;
        }
    }
    return false;
}

std::uint32_t GetQueuedCount() {
    return ReadyDevice() != nullptr ? gFile.queuedCount : 0;
}

std::uint32_t GetCompletedCount() {
    return ReadyDevice() != nullptr ? gFile.completedCount : 0;
}

std::uint16_t GetPauseMask() {
    return HasNonEmptyFile() ? gFile.pauseMask : 0;
}

void SetPauseMask(const std::uint16_t mask) {
    if (HasNonEmptyFile()) {
        gFile.pauseMask = mask;
    }
}

int CheckStatus(const float inTimeout, const float inTimetolive) {
    TS_ASSERT(inTimetolive > inTimeout);
    if (!HasNonEmptyFile()) {
        const char* probePath = nullptr;
        if (!core::GetStringParam(core::PR_FILE_PROBE, &probePath) || probePath == nullptr) {
            return FS_NO_FILE;
        }
        // Closing after a refused open would close the caller's empty file in the one slot.
        if (!Open(probePath)) {
            return FS_NO_FILE;
        }
        const int status = GetStatus();
        Close();
        return status;
    }
    TS_ASSERT(file::GetSize() >= TSHW_FILE_BALIGN);

    const float start = ts::clock::GetSeconds();
    for (;;) {
        const float now = ts::clock::GetSeconds();
        if (gProbe.request.state != RR_QUEUED) {
            if (gProbe.everQueued && now - gProbe.queuedAt <= inTimetolive) {
                return GetStatus();
            }
            gProbe.request.Setup(gProbe.buffer, TSHW_FILE_BALIGN, 0);
            AddReadRequest(&gProbe.request, kProbePriority);
            gProbe.everQueued = true;
            gProbe.queuedAt = now;
        }
        tscore_File_Update();
        if (ts::clock::GetSeconds() - start > inTimeout) {
            // A probe left queued would keep the file from being closed.
            CancelReadRequest(&gProbe.request);
            return FS_TIMEOUT;
        }
        Wait(inTimeout * 0.25f);
    }
}

void Wait(const float seconds) {
    const float start = ts::clock::GetSeconds();
    while (ts::clock::GetSeconds() - start <= seconds) {
    }
}

} // namespace ts::file

bool tscore_File_Init() {
    using namespace ts::file;
    ClearDevices();
    ForgetCurrentFile();
    Device& native = GetNativeDevice();
    return native.Init() && RegisterDevice(&native, nullptr);
}

void tscore_File_Update() {
    using namespace ts::file;
    Device* const device = ReadyDevice();
    if (device == nullptr || gFile.size == 0) {
        return;
    }
    if (gFile.busy) {
        if (!device->IsReadDone()) {
            return;
        }
        CollectFinishedRead(*device);
    }
    StartNextRead(*device);
}

void tscore_File_Shut() {
    using namespace ts::file;
    if (gFile.device != nullptr) {
        gFile.device->Abort();
        gFile.device->Close();
    }
    // Requests still queued belong to owners that may be gone by now: they are left as they are.
    gFile = {};
    gProbe = {};
    ShutDevices();
}
