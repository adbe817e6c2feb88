#pragma once
// Screen metrics: the size of the first display's desktop mode.

#include "Types.h"

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

// 0 for another index or when the video system cannot start.
int GetSystemMetrics(int index);
