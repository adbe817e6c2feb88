#include "core/TsCore_FileNative.h"

#include "core/TsCore_Assert.h"
#include "core/TsCore_FileDevice.h"
#include "core/TsCore_Mem.h"
#include "win32/Error.h"
#include "win32/File.h"
#include "win32/Stdio.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>

namespace ts::file {

namespace {

struct Root {
    const char* name;
    const char* path;
    std::uint32_t flags;
};

constexpr Root kRoots[] = {{"WinFS", nullptr, 0}, {"WinFS (cwd)", ".\\", 0}};
constexpr int kRootCount = sizeof(kRoots) / sizeof(kRoots[0]);
constexpr std::uint32_t kLoadAlignment = 64;

std::uint64_t Distance(const std::uint32_t a, const std::uint32_t b) {
    return a > b ? a - b : b - a;
}

bool WriteWhole(const char* const path, const char* const mode, const void* const buffer, const std::uint32_t size) {
    if (path == nullptr || buffer == nullptr) {
        return false;
    }
    std::FILE* const stream = win32::fopen(path, mode);
    if (stream == nullptr) {
        return false;
    }
    const bool written = std::fwrite(buffer, 1, size, stream) == size;
    return std::fclose(stream) == 0 && written;
}

// The file's size, or -1 when it cannot be told or does not fit 32 bits.
long long SizeOf(std::FILE* const stream) {
    if (std::fseek(stream, 0, SEEK_END) != 0) {
        return -1;
    }
    const long end = std::ftell(stream);
    if (end < 0 || static_cast<unsigned long long>(end) > 0xFFFFFFFFull || std::fseek(stream, 0, SEEK_SET) != 0) {
        return -1;
    }
    return end;
}

class NativeDevice final : public Device {
public:
    bool Init() override {
        mHandle = nullptr;
        mPosition = 0;
        mPositionKnown = false;
        mIoPending = false;
        return true;
    }

    void Shut() override { CloseFile(); }

    int GetStatus() const override { return 0; }

    bool IsReady() override { return mHandle != nullptr; }

    // Empty files and files of 4 GB or more cannot be opened.
    bool Open(const char* const path, std::uint32_t* const size) override {
        if (mHandle != nullptr || size == nullptr) {
            return false;
        }
        const HANDLE handle =
            CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            return false;
        }
        DWORD high = 0;
        const DWORD low = GetFileSize(handle, &high);
        DWORD lastErr = GetLastError();
        if (high != 0 || low == 0 || lastErr != NO_ERROR) {
            CloseHandle(handle);
            return false;
        }
        SetFilePointer(handle, 0, nullptr, FILE_BEGIN);
        lastErr = GetLastError();
        TS_ASSERT(lastErr == NO_ERROR);
        mHandle = handle;
        mPosition = 0;
        mPositionKnown = lastErr == NO_ERROR;
        *size = low;
        return true;
    }

    bool Close() override {
        CloseFile();
        return true;
    }

    // Synchronous: the bytes are there when this returns. A read that runs past the end of the
    // file fills what the file holds and succeeds (archive reads are rounded up).
    bool StartRead(std::uint32_t* /*progress*/, void* const buffer, const std::uint32_t size,
                   const std::uint32_t offset0, const std::uint32_t offset1, const std::uint32_t offset2,
                   const std::uint32_t offset3) override {
        if (mHandle == nullptr || buffer == nullptr) {
            return false;
        }
        if (size == 0) {
            return true;
        }
        std::uint32_t nearest = offset0;
        for (const std::uint32_t offset : {offset1, offset2, offset3}) {
            if (Distance(offset, mPosition) < Distance(nearest, mPosition)) {
                nearest = offset;
            }
        }
        // Reading on from where the last read ended needs no seek.
        if (!mPositionKnown || nearest != mPosition) {
            mPositionKnown = false;
            LONG high = 0;
            if (SetFilePointer(mHandle, static_cast<LONG>(nearest), &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER &&
                GetLastError() != NO_ERROR) {
                return false;
            }
        }
        DWORD read = 0;
        const BOOL done = ReadFile(mHandle, buffer, size, &read, nullptr);
        mPosition = nearest + read;
        mPositionKnown = done != FALSE;
        return done != FALSE;
    }

    bool IsReadDone() override { return true; }

    void Abort() override {}

    bool GetReadResult() const override { return mHandle != nullptr; }

    bool Load(const char* const path, void** const buffer, std::uint32_t* const size) override {
        if (path == nullptr || buffer == nullptr || size == nullptr) {
            return false;
        }
        std::FILE* const stream = win32::fopen(path, "rb");
        if (stream == nullptr) {
            return false;
        }
        const long long length = SizeOf(stream);
        if (length <= 0) {
            std::fclose(stream);
            if (length == 0) {
                *buffer = nullptr;
                *size = 0;
            }
            return length == 0;
        }
        const auto bsize = static_cast<std::uint32_t>(length);
        void* const block = ts::mem::AllocAF2(bsize, kLoadAlignment);
        const bool loaded = block != nullptr && std::fread(block, 1, bsize, stream) == bsize;
        std::fclose(stream);
        if (!loaded) {
            ts::mem::Free(block);
            return false;
        }
        *buffer = block;
        *size = bsize;
        return true;
    }

    bool Save(const char* const path, const void* const buffer, const std::uint32_t size) override {
        return WriteWhole(path, "wb", buffer, size);
    }

    bool Append(const char* const path, const void* const buffer, const std::uint32_t size) override {
        return WriteWhole(path, "a+b", buffer, size);
    }

    int GetRootCount() const override { return kRootCount; }

    const char* GetRootName(const int index) const override {
        return index >= 0 && index < kRootCount ? kRoots[index].name : nullptr;
    }

    const char* GetRootPath(const int index) const override {
        return index >= 0 && index < kRootCount ? kRoots[index].path : nullptr;
    }

    std::uint32_t GetRootFlags(int /*index*/) const override { return 0; }

private:
    // The completion routine of an overlapped read. The reads here are synchronous and never start
    // one, so nothing is pending when a read returns and nothing calls it.
    static void ioCompletedCB(DWORD /*errorCode*/, DWORD /*transferred*/, OVERLAPPED* /*overlapped*/) {
        bool& ioPending = static_cast<NativeDevice&>(GetNativeDevice()).mIoPending;
        TS_ASSERT(ioPending);
        ioPending = false;
    }

    void CloseFile() {
        if (mHandle != nullptr) {
            CloseHandle(mHandle);
            mHandle = nullptr;
        }
    }

    HANDLE mHandle = nullptr;
    std::uint32_t mPosition = 0;
    // False when a failed seek or read may have left the file elsewhere than mPosition.
    bool mPositionKnown = false;
    bool mIoPending = false;
};

} // namespace

Device& GetNativeDevice() {
    static NativeDevice device;
    return device;
}

} // namespace ts::file
