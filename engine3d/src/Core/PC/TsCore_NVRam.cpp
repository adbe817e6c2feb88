#include "core/TsCore_NVRam.h"

#include "TsCore_NVRamFolder.h"
#include "core/TsCore_Mem.h"
#include "core/TsCore_Report.h"
#include "win32/Directory.h"
#include "win32/Error.h"
#include "win32/File.h"

#include <cstdio>
#include <cstring>

namespace ts::nvram {

namespace {

constexpr const char* kRoot = "Saves";
constexpr std::size_t kCopyAlignment = 128;
constexpr unsigned char kUnsetByte = 0xCD;

enum OpState : int {
    OP_IDLE = 0,
    OP_CREATE_WRITE = 1,
    OP_CREATE_CLOSE = 2,
    OP_CREATE_DONE = 3,
    OP_WRITE_SEEK = 4,
    OP_WRITE_DATA = 5,
    OP_WRITE_CLOSE = 6,
    OP_WRITE_DONE = 7,
    OP_READ_SEEK = 8,
    OP_READ_DATA = 9,
    OP_READ_CLOSE = 10,
    OP_READ_DONE = 11,
};

struct Listing {
    HANDLE find;
    WIN32_FIND_DATAA next;
    bool hasNext;
};

struct NvramState {
    char code[kMaxProductCode + 1];
    OpState state;
    int result;
    HANDLE file;
    // The private copy of a create; the caller's buffer of a write or a read.
    void* copy;
    const void* source;
    void* destination;
    std::uint32_t size;
    std::uint32_t offset;
    // Where the file being created lives, to delete it again when it cannot be written whole.
    char createdPath[MAX_PATH];
    Listing listing;
};

NvramState gNvram;

using Path = char[MAX_PATH];

void Warn(const char* const text) {
    core::Report(core::REPORT_WARNING, text, __FILE__, "ts::nvram::SetProductCode", __LINE__);
}

// A name that stays inside the folder it is joined to.
bool IsPlainName(const char* const name) {
    return name != nullptr && name[0] != '\0' && std::strpbrk(name, "\\/:") == nullptr && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0;
}

bool CanStart(const int slot) {
    return gNvram.code[0] != '\0' && gNvram.state == OP_IDLE && slot >= 0 && slot < kSlotCount;
}

bool FormatPath(Path& out, const int length) {
    return length > 0 && static_cast<std::size_t>(length) < sizeof(out);
}

bool SlotFolder(Path& out, const int slot) {
    return FormatPath(out, std::snprintf(out, sizeof(out), "%s\\%d\\%s", kRoot, slot, gNvram.code));
}

bool SlotFile(Path& out, const int slot, const char* const name) {
    return IsPlainName(name) &&
           FormatPath(out, std::snprintf(out, sizeof(out), "%s\\%d\\%s\\%s", kRoot, slot, gNvram.code, name));
}

bool FolderExists(const char* const folder) {
    Path pattern;
    if (!FormatPath(pattern, std::snprintf(pattern, sizeof(pattern), "%s\\*", folder))) {
        return false;
    }
    WIN32_FIND_DATAA entry{};
    const HANDLE find = FindFirstFileA(pattern, &entry);
    if (find == INVALID_HANDLE_VALUE) {
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    }
    FindClose(find);
    return true;
}

bool UsedSpace(const int slot, std::uint64_t* const outUsed) {
    Path folder;
    return SlotFolder(folder, slot) && CountUsedSpace(folder, outUsed);
}

// Whether growing the slot by bytes keeps it below its capacity.
bool HasRoomFor(const std::uint64_t used, const std::uint64_t bytes) {
    return used + bytes < kSlotCapacity;
}

void Finish(const int result) {
    gNvram.result = result;
    gNvram.state = OP_IDLE;
}

void CloseFile() {
    if (gNvram.file != INVALID_HANDLE_VALUE) {
        CloseHandle(gNvram.file);
        gNvram.file = INVALID_HANDLE_VALUE;
    }
}

void FreeCopy() {
    if (gNvram.copy != nullptr) {
        ts::mem::Free(gNvram.copy);
        gNvram.copy = nullptr;
    }
}

void Fail(const int result) {
    CloseFile();
    Finish(result);
}

void EndListing() {
    if (gNvram.listing.find != INVALID_HANDLE_VALUE) {
        FindClose(gNvram.listing.find);
    }
    gNvram.listing = {INVALID_HANDLE_VALUE, {}, false};
}

// Moves to the next entry that is not one of the folder's own two.
void AdvanceListing() {
    Listing& listing = gNvram.listing;
    do {
        listing.hasNext = FindNextFileA(listing.find, &listing.next) != FALSE;
    } while (listing.hasNext && IsOwnEntry(listing.next.cFileName));
}

// Hands out the pending entry and moves past it; result -4 and the listing ends when none is left.
void TakeListed(char* const outName, std::uint32_t* const outSize) {
    Listing& listing = gNvram.listing;
    if (!listing.hasNext) {
        EndListing();
        gNvram.result = RESULT_NOT_FOUND;
        return;
    }
    if (outName != nullptr) {
        std::memcpy(outName, listing.next.cFileName, sizeof(listing.next.cFileName));
    }
    if (outSize != nullptr) {
        *outSize = listing.next.nFileSizeHigh != 0 ? 0xFFFFFFFF : listing.next.nFileSizeLow;
    }
    AdvanceListing();
    gNvram.result = RESULT_OK;
}

// Opens an existing file of the slot for a write or a read; -4 when there is none.
bool OpenExisting(const int slot, const char* const name, const DWORD access) {
    Path path;
    if (!SlotFile(path, slot, name)) {
        return false;
    }
    gNvram.file = CreateFileA(path, access, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (gNvram.file == INVALID_HANDLE_VALUE) {
        gNvram.result = RESULT_NOT_FOUND;
    }
    return true;
}

void StartTransfer(const OpState first, const std::uint32_t size, const std::uint32_t offset) {
    gNvram.size = size;
    gNvram.offset = offset;
    gNvram.state = first;
}

bool Seek() {
    LONG high = 0;
    return SetFilePointer(gNvram.file, static_cast<LONG>(gNvram.offset), &high, FILE_BEGIN) !=
               INVALID_SET_FILE_POINTER ||
           GetLastError() == NO_ERROR;
}

void StepCreateWrite() {
    DWORD written = 0;
    const bool whole =
        ::WriteFile(gNvram.file, gNvram.copy, gNvram.size, &written, nullptr) != FALSE && written == gNvram.size;
    FreeCopy();
    if (whole) {
        gNvram.state = OP_CREATE_CLOSE;
        return;
    }
    Fail(RESULT_NO_SPACE);
    DeleteFileA(gNvram.createdPath);
}

void StepWriteData() {
    DWORD written = 0;
    if (::WriteFile(gNvram.file, gNvram.source, gNvram.size, &written, nullptr) != FALSE && written == gNvram.size) {
        gNvram.state = OP_WRITE_CLOSE;
    } else {
        Fail(RESULT_NO_SPACE);
    }
}

void StepReadData() {
    DWORD read = 0;
    if (::ReadFile(gNvram.file, gNvram.destination, gNvram.size, &read, nullptr) != FALSE && read == gNvram.size) {
        gNvram.state = OP_READ_CLOSE;
    } else {
        Fail(RESULT_FAILED);
    }
}

void StepSeek(const OpState next) {
    if (Seek()) {
        gNvram.state = next;
    } else {
        Fail(RESULT_FAILED);
    }
}

void StepClose(const OpState next) {
    CloseFile();
    gNvram.state = next;
}

} // namespace

bool SetProductCode(const char* const code) {
    if (gNvram.state != OP_IDLE) {
        Warn("nvram: An async operation is still in progress !");
        return false;
    }
    const char* const wanted = code != nullptr ? code : "";
    if (std::strlen(wanted) > kMaxProductCode) {
        Warn("nvram: The specified product code is too long !");
        return false;
    }
    if (wanted[0] != '\0' && !IsPlainName(wanted)) {
        Warn("nvram: The specified product code is not a folder name !");
        return false;
    }
    std::strcpy(gNvram.code, wanted);
    return true;
}

const char* GetProductCode() {
    return gNvram.code;
}

int GetSlotCount() {
    return kSlotCount;
}

bool GetResult(int* const outResult) {
    if (outResult != nullptr) {
        *outResult = gNvram.result;
    }
    return gNvram.state == OP_IDLE;
}

bool GetSlotInfo(const int slot, std::uint32_t* const outCapacity, std::uint32_t* const outFree, char* const outText) {
    Path folder;
    if (!CanStart(slot) || !SlotFolder(folder, slot)) {
        return false;
    }
    if (outText != nullptr) {
        outText[0] = '\0';
    }
    if (!FolderExists(folder)) {
        gNvram.result = RESULT_NO_SLOT;
        return true;
    }
    std::uint64_t used = 0;
    const bool counted = CountUsedSpace(folder, &used);
    if (outCapacity != nullptr) {
        *outCapacity = kSlotCapacity;
    }
    if (outFree != nullptr) {
        *outFree = counted && used < kSlotCapacity ? static_cast<std::uint32_t>(kSlotCapacity - used) : 0;
    }
    gNvram.result = RESULT_OK;
    return true;
}

bool FormatSlot(const int slot) {
    Path folder;
    Path numbered;
    if (!CanStart(slot) || !SlotFolder(folder, slot) ||
        !FormatPath(numbered, std::snprintf(numbered, sizeof(numbered), "%s\\%d", kRoot, slot))) {
        return false;
    }
    EndListing();
    DeleteTree(folder);
    CreateDirectoryA(kRoot, nullptr);
    CreateDirectoryA(numbered, nullptr);
    gNvram.result = CreateDirectoryA(folder, nullptr) != FALSE ? RESULT_OK : RESULT_FAILED;
    return true;
}

bool FindFirst(const int slot, char* const outName, std::uint32_t* const outSize) {
    Path pattern;
    if (!CanStart(slot) ||
        !FormatPath(pattern, std::snprintf(pattern, sizeof(pattern), "%s\\%d\\%s\\*", kRoot, slot, gNvram.code))) {
        return false;
    }
    EndListing();
    Listing& listing = gNvram.listing;
    listing.find = FindFirstFileA(pattern, &listing.next);
    listing.hasNext = listing.find != INVALID_HANDLE_VALUE;
    if (listing.hasNext && IsOwnEntry(listing.next.cFileName)) {
        AdvanceListing();
    }
    TakeListed(outName, outSize);
    return true;
}

bool FindNext(char* const outName, std::uint32_t* const outSize) {
    if (gNvram.state != OP_IDLE || gNvram.listing.find == INVALID_HANDLE_VALUE) {
        return false;
    }
    TakeListed(outName, outSize);
    return true;
}

bool CreateFile(const int slot, const char* const name, const std::uint32_t size, const void* const data) {
    Path path;
    if (!CanStart(slot) || size == 0 || !SlotFile(path, slot, name)) {
        return false;
    }
    std::uint64_t used = 0;
    if (!UsedSpace(slot, &used)) {
        gNvram.result = RESULT_FAILED;
        return true;
    }
    if (!HasRoomFor(used, size)) {
        gNvram.result = RESULT_NO_SPACE;
        return true;
    }
    gNvram.copy = ts::mem::AllocAF2(size, kCopyAlignment);
    if (gNvram.copy == nullptr) {
        gNvram.result = RESULT_FAILED;
        return true;
    }
    if (data != nullptr) {
        std::memcpy(gNvram.copy, data, size);
    } else {
        std::memset(gNvram.copy, kUnsetByte, size);
    }
    gNvram.file =
        CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (gNvram.file == INVALID_HANDLE_VALUE) {
        FreeCopy();
        gNvram.result = RESULT_NOT_CREATED;
        return true;
    }
    std::memcpy(gNvram.createdPath, path, sizeof(path));
    StartTransfer(OP_CREATE_WRITE, size, 0);
    return true;
}

bool WriteFile(const int slot, const char* const name, const void* const data, const std::uint32_t size,
               const std::uint32_t offset) {
    if (!CanStart(slot) || data == nullptr || size == 0 || !OpenExisting(slot, name, GENERIC_WRITE)) {
        return false;
    }
    if (gNvram.file == INVALID_HANDLE_VALUE) {
        return true;
    }
    // Only the part written past the end of the file takes more room.
    DWORD high = 0;
    const DWORD low = GetFileSize(gNvram.file, &high);
    const std::uint64_t current = (static_cast<std::uint64_t>(high) << 32) | low;
    const std::uint64_t end = static_cast<std::uint64_t>(offset) + size;
    std::uint64_t used = 0;
    if ((low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) || !UsedSpace(slot, &used)) {
        Fail(RESULT_FAILED);
        return true;
    }
    if (end > current && !HasRoomFor(used, end - current)) {
        Fail(RESULT_NO_SPACE);
        return true;
    }
    gNvram.source = data;
    StartTransfer(OP_WRITE_SEEK, size, offset);
    return true;
}

bool ReadFile(const int slot, const char* const name, void* const data, const std::uint32_t size,
              const std::uint32_t offset) {
    if (!CanStart(slot) || data == nullptr || size == 0 || !OpenExisting(slot, name, GENERIC_READ)) {
        return false;
    }
    if (gNvram.file != INVALID_HANDLE_VALUE) {
        gNvram.destination = data;
        StartTransfer(OP_READ_SEEK, size, offset);
    }
    return true;
}

bool DeleteFile(const int slot, const char* const name) {
    Path path;
    if (!CanStart(slot) || !SlotFile(path, slot, name)) {
        return false;
    }
    if (DeleteFileA(path) != FALSE) {
        gNvram.result = RESULT_OK;
    } else {
        const DWORD error = GetLastError();
        gNvram.result =
            error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? RESULT_NOT_FOUND : RESULT_FAILED;
    }
    return true;
}

} // namespace ts::nvram

bool tscore_NVR_Init() {
    using namespace ts::nvram;
    gNvram = {};
    gNvram.file = INVALID_HANDLE_VALUE;
    gNvram.listing.find = INVALID_HANDLE_VALUE;
    gNvram.result = RESULT_OK;
    return true;
}

void tscore_NVR_Update() {
    using namespace ts::nvram;
    switch (gNvram.state) {
    case OP_IDLE:
        break;
    case OP_CREATE_WRITE:
        StepCreateWrite();
        break;
    case OP_CREATE_CLOSE:
        StepClose(OP_CREATE_DONE);
        break;
    case OP_WRITE_SEEK:
        StepSeek(OP_WRITE_DATA);
        break;
    case OP_WRITE_DATA:
        StepWriteData();
        break;
    case OP_WRITE_CLOSE:
        StepClose(OP_WRITE_DONE);
        break;
    case OP_READ_SEEK:
        StepSeek(OP_READ_DATA);
        break;
    case OP_READ_DATA:
        StepReadData();
        break;
    case OP_READ_CLOSE:
        StepClose(OP_READ_DONE);
        break;
    case OP_CREATE_DONE:
    case OP_WRITE_DONE:
    case OP_READ_DONE:
        Finish(RESULT_OK);
        break;
    }
}

void tscore_NVR_Shut() {
    using namespace ts::nvram;
    CloseFile();
    FreeCopy();
    EndListing();
    gNvram.state = OP_IDLE;
}
