#pragma once
// Where the memory service meets the memory log. The log is its own module: while it is open it
// installs its entry points here, and the native allocator's operations and the memory
// component's shutdown reach it through them. With no hooks installed the calls do nothing.

#include "TsCore_Mem.h"

namespace ts::mem {

struct LogHooks {
    void (*logAlloc)(const void* address, std::size_t bsize, AllocFlags flags, const char* comment);
    void (*logFree)(const void* address, const char* comment);
    void (*logClose)();
};

// The table must stay alive while installed; null removes it.
void SetLogHooks(const LogHooks* hooks);

void HookLogAlloc(const void* address, std::size_t bsize, AllocFlags flags, const char* comment);
void HookLogFree(const void* address, const char* comment);
void HookLogClose();

} // namespace ts::mem
