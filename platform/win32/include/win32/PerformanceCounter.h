#pragma once
// The high-resolution counter: CLOCK_MONOTONIC in nanoseconds.

#include "Types.h"

BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
