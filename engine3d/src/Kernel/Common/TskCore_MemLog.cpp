#include "kernel/TskCore_MemLog.h"

#include "core/TsCore.h"
#include "core/TsCore_Assert.h"
#include "core/TsCore_File.h"
#include "core/TsCore_MemLogHooks.h"
#include "core/TsCore_Param.h"
#include "core/TsCore_Report.h"
#include "core/TsLibC_Memory.h"
#include "core/TsLibC_Printf.h"
#include "kernel/TskCore_SysMem.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace ts::mem {

namespace {

// The 32-bit unsigned word the write position's checks are stated in.
using uint = std::uint32_t;

constexpr std::uint32_t kMinBufferBSize = 1024;
constexpr std::size_t kBufferAlignment = 16;
constexpr int kMaxCallStack = 63;
// Frame, tag, address, a size of up to 16 digits, flags, separators and the line end.
constexpr std::size_t kOperationFixedBSize = 64;
constexpr std::size_t kAddressBSize = 17;
constexpr std::size_t kMaxCommentBSize = 128;
constexpr std::size_t kOperationMaxBSize = kOperationFixedBSize + kMaxCallStack * kAddressBSize + kMaxCommentBSize;

char* logBuffer = nullptr;
std::size_t usedBSize = 0;
std::size_t logBufferBSize = 0;
// Set while the buffer is being written out: the device may allocate, and those lines must not
// flush or close the buffer under it.
bool flushing = false;
FrameNumberSource gFrameNumberSource = nullptr;

const LogHooks kLogHooks = {LogAlloc, LogFree, LogClose};

std::uint32_t FrameNumber() {
    return gFrameNumberSource != nullptr ? gFrameNumberSource() : kNoFrame;
}

const char* LogPath() {
    const char* path = nullptr;
    return core::GetStringParam(core::PR_MEMLOG_PATH, &path) && path != nullptr && path[0] != '\0' ? path : nullptr;
}

bool FlushLog() {
    if (logBuffer == nullptr || flushing) {
        return false;
    }
    if (usedBSize == 0) {
        return true;
    }
    const char* const path = LogPath();
    if (path == nullptr) {
        return false;
    }
    flushing = true;
    const std::size_t flushedBSize = usedBSize;
    const bool written = ts::file::Append(path, logBuffer, static_cast<std::uint32_t>(flushedBSize));
    flushing = false;
    if (written) {
        // Lines added while the device wrote stay for the next flush.
        ts::libc::Memmove(logBuffer, logBuffer + flushedBSize, usedBSize - flushedBSize);
        usedBSize -= flushedBSize;
    }
    return written;
}

// Room for n more bytes at the end of the buffer, flushing first when needed; null when the
// log is closed or has just been closed by this request.
char* ReserveLog(const std::size_t n) {
    if (logBuffer == nullptr || n == 0) {
        return nullptr;
    }
    const bool fits = logBufferBSize - usedBSize >= n;
    if (flushing && !fits) {
        return nullptr;
    }
    if (!flushing && (n >= logBufferBSize || (!fits && !FlushLog()))) {
        LogClose();
        return nullptr;
    }
    char* const logBufferWPtr = logBuffer + usedBSize;
    TS_ASSERT(logBufferWPtr >= logBuffer);
    usedBSize += n;
    TS_ASSERT(usedBSize <= logBufferBSize);
    TS_ASSERT(uint(logBufferWPtr - logBuffer) <= logBufferBSize);
    return logBufferWPtr;
}

bool AppendToLog(const char* const text, const std::size_t n) {
    if (text == nullptr) {
        return false;
    }
    char* const at = ReserveLog(n);
    if (at == nullptr) {
        return false;
    }
    ts::libc::Memcpy(at, text, n);
    return true;
}

bool AppendToLog(const char* const text) {
    return text != nullptr && AppendToLog(text, std::strlen(text));
}

int CaptureCallStack(std::uintptr_t (&addresses)[kMaxCallStack]) {
    core::StackFrame frame{};
    if (!core::CallStackBegin(&frame)) {
        return 0;
    }
    int count = 0;
    do {
        addresses[count++] = frame.returnAddress;
    } while (count < kMaxCallStack && core::CallStackNext(&frame, &frame));
    return count;
}

// One line formatted piece by piece; what does not fit is cut.
class LineWriter {
public:
    void Add(const char* const format, ...) __attribute__((format(printf, 2, 3))) {
        va_list arguments;
        va_start(arguments, format);
        const int written = std::vsnprintf(mText + mLength, sizeof(mText) - mLength, format, arguments);
        va_end(arguments);
        if (written > 0) {
            mLength = std::min(mLength + static_cast<std::size_t>(written), sizeof(mText) - 1);
        }
    }
    const char* Text() const { return mText; }
    std::size_t Length() const { return mLength; }

private:
    char mText[kOperationMaxBSize];
    std::size_t mLength = 0;
};

void LogOperation(const char tag, const void* const address, const std::size_t bsize, const AllocFlags flags,
                  const char* const comment) {
    if (logBuffer == nullptr) {
        return;
    }
    std::uintptr_t addresses[kMaxCallStack];
    const int count = CaptureCallStack(addresses);
    const std::size_t commentBSize = comment != nullptr ? std::strlen(comment) : 0;
    const std::size_t fmsgBSize = kOperationFixedBSize + count * kAddressBSize + commentBSize;
    const std::size_t fmsgMaxBSize = kOperationMaxBSize;
    TS_ASSERT(fmsgBSize <= fmsgMaxBSize);

    LineWriter line;
    line.Add("%08x %c %016llX %08llx %04x", FrameNumber(), tag,
             static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address)),
             static_cast<unsigned long long>(bsize), flags);
    if (count > 0) {
        line.Add(" <");
        for (int i = 0; i < count; ++i) {
            line.Add(" %016llX", static_cast<unsigned long long>(addresses[i]));
        }
        line.Add(" >");
    }
    if (commentBSize > 0) {
        line.Add(" [%.*s]", static_cast<int>(std::min(commentBSize, kMaxCommentBSize)), comment);
    }
    line.Add("\n");
    AppendToLog(line.Text(), line.Length());
}

} // namespace

void SetLogFrameNumberSource(const FrameNumberSource source) {
    gFrameNumberSource = source;
}

bool LogOpen() {
    std::uint32_t bsize = 0;
    const char* const path = LogPath();
    if (logBuffer != nullptr || !core::GetUInt32Param(core::PR_MEMLOG_BSIZE, &bsize) || bsize < kMinBufferBSize ||
        path == nullptr) {
        return false;
    }
    void* const buffer = ts::kernel::SysAlloc(bsize, kBufferAlignment, 0);
    if (buffer == nullptr) {
        return false;
    }
    ts::libc::Printf("<Tarsel> Memory log opened : \"%s\" (%u Ko)\n", path, bsize / 1024);
    logBuffer = static_cast<char*>(buffer);
    logBufferBSize = bsize;
    usedBSize = 0;

    char title[128];
    const int titleBSize = std::snprintf(title, sizeof(title), "# Tarsel CoreEngine build %d.%d-%s\n",
                                         core::GetMajorVersion(), core::GetMinorVersion(), core::GetBuildName());
    if (!ts::file::Save(path, title, static_cast<std::uint32_t>(titleBSize))) {
        LogClose();
        return false;
    }
    AppendToLog("# Comment starts with '#'\n");
    AppendToLog("# Simple message format: (text)\n");
    AppendToLog("# DMM operation format: frame-no op-tag addr bsize flags < callstack > [comment]\n");
    SetLogHooks(&kLogHooks);
    return true;
}

void LogClose() {
    if (logBuffer == nullptr || flushing) {
        return;
    }
    FlushLog();
    SetLogHooks(nullptr);
    ts::kernel::SysFree(logBuffer, 0);
    logBuffer = nullptr;
    usedBSize = 0;
    logBufferBSize = 0;
    ts::libc::Printf("<Tarsel> Close memory log.\n");
}

bool LogFlush() {
    return FlushLog();
}

bool LogMessage(const char* const text) {
    if (logBuffer == nullptr || text == nullptr || text[0] == '\0') {
        return false;
    }
    const std::size_t length = std::strlen(text);
    char* const at = ReserveLog(length + 3);
    if (at == nullptr) {
        return false;
    }
    at[0] = '(';
    ts::libc::Memcpy(at + 1, text, length);
    at[length + 1] = ')';
    at[length + 2] = '\n';
    return true;
}

void LogAlloc(const void* const address, const std::size_t bsize, const AllocFlags flags, const char* const comment) {
    LogOperation('m', address, bsize, flags, comment);
}

void LogFree(const void* const address, const char* const comment) {
    LogOperation('f', address, 0, 0, comment);
}

int LogGetFillingRate() {
    if (logBuffer == nullptr) {
        return -1;
    }
    return static_cast<int>(usedBSize * 100 / logBufferBSize);
}

} // namespace ts::mem
