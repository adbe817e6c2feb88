#pragma once
// Suspending the thread. There are no asynchronous procedure calls to run, so an alertable sleep
// is a plain one; 0 ms gives up the rest of the time slice.

#include "Types.h"

DWORD SleepEx(DWORD milliseconds, BOOL alertable);
