#include "win32/Process.h"

#include <sched.h>

#include <cstdint>

namespace {

// The one process handle there is: the calling process.
HANDLE const kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

constexpr unsigned kMaskBits = sizeof(DWORD_PTR) * 8;

} // namespace

HANDLE GetCurrentProcess() { return kCurrentProcess; }

BOOL GetProcessAffinityMask(const HANDLE process, DWORD_PTR* const processMask, DWORD_PTR* const systemMask) {
    if (process != kCurrentProcess || processMask == nullptr || systemMask == nullptr) {
        return FALSE;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0) {
        return FALSE;
    }
    DWORD_PTR mask = 0;
    for (unsigned cpu = 0; cpu < kMaskBits; ++cpu) {
        if (CPU_ISSET(cpu, &set)) {
            mask |= DWORD_PTR{1} << cpu;
        }
    }
    *processMask = mask;
    *systemMask = mask;
    return TRUE;
}

BOOL SetProcessAffinityMask(const HANDLE process, const DWORD_PTR processMask) {
    if (process != kCurrentProcess || processMask == 0) {
        return FALSE;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    for (unsigned cpu = 0; cpu < kMaskBits; ++cpu) {
        if ((processMask >> cpu) & 1) {
            CPU_SET(cpu, &set);
        }
    }
    return sched_setaffinity(0, sizeof(set), &set) == 0 ? TRUE : FALSE;
}
