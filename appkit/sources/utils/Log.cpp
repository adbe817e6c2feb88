#include "Log.h"

#include "ErrorCode.h"
#include "Format.h"
#include "core/TsLibC_Printf.h"

#include <cstdarg>
#include <cstring>

std::uint32_t gLogThreshold = LOG_KIND_TRACE;
StringBase<char> gLogLine;
Mutex gLogMutex;

namespace {

constexpr const char* kKindTags[] = {"NONE ", "EROR", "WARN", "INFO", "PEDT"};
constexpr std::uint32_t kKindCount = sizeof(kKindTags) / sizeof(kKindTags[0]);
constexpr int kPrefixSize = 256;
constexpr int kPrintfBSize = 512;

std::tm SystemLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

LogTimeSource gTimeSource = SystemLocalTime;

const char* FileName(const char* const iPath) {
    const char* const separator = std::strrchr(iPath, '\\');
    return separator != nullptr ? separator + 1 : iPath;
}

void WriteLine(const char* const iText) {
    ts::libc::Printf("%s\n", iText);
}

} // namespace

void InitLog() {}

StringBase<char>& LogPrefix(const std::uint32_t iKind, const char* const iSourceFile, const int iLine,
                            const char* const iFunction) {
    gLogLine.clear();
    const std::tm local = gTimeSource();
    gLogLine.format(kPrefixSize, "\r\n%02i/%02i/%02i %02ih%02im%02is", local.tm_mday, local.tm_mon + 1,
                    local.tm_year + 1900 - 2000, local.tm_hour, local.tm_min, local.tm_sec);
    gLogLine << "[" << kKindTags[iKind < kKindCount ? iKind : LOG_KIND_NONE] << "]File "
             << FileName(iSourceFile != nullptr ? iSourceFile : "") << " Line " << static_cast<std::int32_t>(iLine)
             << " Func " << iFunction << " : ";
    return gLogLine;
}

std::uint32_t LogWrite(const std::uint32_t iLevel, const char* const iText) {
    if (iLevel <= gLogThreshold) {
        WriteLine(iText != nullptr ? iText : "");
    }
    return iLevel;
}

std::uint32_t LogPrintf(const std::uint32_t iLevel, const char* const iFormat, ...) {
    if (iLevel > gLogThreshold) {
        return iLevel;
    }
    char text[kPrintfBSize];
    va_list arguments;
    va_start(arguments, iFormat);
    Avsnprintf(text, kPrintfBSize, iFormat, arguments);
    va_end(arguments);
    WriteLine(text);
    return iLevel;
}

void LogLine(const std::uint32_t iKind, const char* const iSourceFile, const int iLine, const char* const iFunction,
             const char* const iText) {
    const MutexLocker locker(gLogMutex);
    LogWrite(iKind, (LogPrefix(iKind, iSourceFile, iLine, iFunction) << iText).c_str());
}

void LogFailedCall(const std::uint32_t iKind, const int iErrorCode, const char* const iFunction, const int iLine,
                   const char* const iSourceFile) {
    if (iErrorCode == ERROR_STOP_RENDERING) {
        return;
    }
    // Taken before the line is started: the application's error text may log lines of its own.
    const char* const errorText = GetErrorText(iErrorCode);
    const MutexLocker locker(gLogMutex);
    LogWrite(iKind, (LogPrefix(iKind, iSourceFile, iLine, iFunction)
                     << "Call returned " << errorText << " in function " << iFunction << " at line "
                     << static_cast<std::int32_t>(iLine) << " in file " << iSourceFile)
                        .c_str());
}

void SetLogTimeSource(const LogTimeSource iSource) {
    gTimeSource = iSource != nullptr ? iSource : SystemLocalTime;
}
