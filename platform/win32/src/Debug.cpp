#include "win32/Debug.h"
#include "win32/TestHooks.h"

#include "Latin1.h"

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

win32::DebugOutputSink gSink = nullptr;
void* gSinkContext = nullptr;

} // namespace

void win32::SetDebugOutputSink(const DebugOutputSink sink, void* const context) {
    gSink = sink;
    gSinkContext = context;
}

void OutputDebugStringA(const LPCSTR text) {
    if (text == nullptr) {
        return;
    }
    if (gSink != nullptr) {
        gSink(gSinkContext, text);
        return;
    }
    win32::PutLatin1(text, stderr);
}

BOOL IsDebuggerPresent() {
    std::FILE* const status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        return FALSE;
    }
    char line[256];
    BOOL traced = FALSE;
    while (std::fgets(line, sizeof(line), status) != nullptr) {
        if (std::strncmp(line, "TracerPid:", 10) == 0) {
            int pid = 0;
            traced = std::sscanf(line + 10, "%d", &pid) == 1 && pid != 0;
            break;
        }
    }
    std::fclose(status);
    return traced;
}

void DebugBreak() {
    if (IsDebuggerPresent()) {
        std::raise(SIGTRAP);
    }
}
