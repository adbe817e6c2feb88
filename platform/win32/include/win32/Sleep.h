#pragma once
// Suspending the thread. There are no asynchronous procedure calls to run, so an alertable sleep
// is a plain one; 0 ms returns at once.

#include "Types.h"

DWORD SleepEx(DWORD milliseconds, BOOL alertable);
