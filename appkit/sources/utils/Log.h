#pragma once
// The kit's log. Every line starts with "\r\n", the local date and time, the kind's tag in
// brackets, the source file, line and function, then its text; a line whose kind is above the
// threshold is dropped. Lines go to the engine's debug console.

#include "Mutex.h"
#include "StringBase.h"

#include <cstdint>
#include <ctime>

enum LogKind : std::uint32_t {
    LOG_KIND_NONE = 0,
    LOG_KIND_ERROR = 1,
    LOG_KIND_WARNING = 2,
    LOG_KIND_INFO = 3,
    LOG_KIND_TRACE = 4,
};

extern std::uint32_t gLogThreshold;
// The line being built: LogPrefix starts it and the caller appends its text.
extern StringBase<char> gLogLine;
// Held while a line is built and written.
extern Mutex gLogMutex;

// The log needs no set-up; the application calls this once.
void InitLog();
// A kind outside the table is tagged as kind 0. The file name is what follows the path's last
// '\\', or the whole path.
StringBase<char>& LogPrefix(std::uint32_t iKind, const char* iSourceFile, int iLine, const char* iFunction);
// Each returns the level.
std::uint32_t LogWrite(std::uint32_t iLevel, const char* iText);
// The text is formatted into 512 bytes.
std::uint32_t LogPrintf(std::uint32_t iLevel, const char* iFormat, ...) __attribute__((format(printf, 2, 3)));

// One whole line under the log lock, written at its kind's own level.
void LogLine(std::uint32_t iKind, const char* iSourceFile, int iLine, const char* iFunction, const char* iText);
// The failed-call line: "Call returned <error text> in function <f> at line <n> in file <path>".
// None for ERROR_STOP_RENDERING: a call that stopped because the program is stopping did not fail.
void LogFailedCall(std::uint32_t iKind, int iErrorCode, const char* iFunction, int iLine, const char* iSourceFile);

#define KIT_LOG(kind, function, text) LogLine((kind), __FILE__, __LINE__, (function), (text))
#define KIT_LOG_FAILED_CALL(kind, code, function) LogFailedCall((kind), (code), (function), __LINE__, __FILE__)

// Where the lines' local date and time come from; a null source restores the system clock.
using LogTimeSource = std::tm (*)();
void SetLogTimeSource(LogTimeSource iSource);
