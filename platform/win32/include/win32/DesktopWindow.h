#pragma once
// The desktop window: a handle that no window of this layer has, on which nothing is shown.

#include "Types.h"

HWND GetDesktopWindow();
