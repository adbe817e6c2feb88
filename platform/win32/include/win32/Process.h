#pragma once
// The current process and its processor affinity (set for the calling thread and the threads it
// starts afterwards).

#include "Types.h"

HANDLE GetCurrentProcess();
BOOL GetProcessAffinityMask(HANDLE process, DWORD_PTR* processMask, DWORD_PTR* systemMask);
BOOL SetProcessAffinityMask(HANDLE process, DWORD_PTR processMask);
