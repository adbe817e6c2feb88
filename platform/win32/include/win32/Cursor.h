#pragma once
// The system cursor and what lies under it.

#include "Rect.h"
#include "Types.h"

// Raises (show) or lowers the display counter and returns it; the cursor shows over the layer's
// windows while the counter is 0 or more.
int ShowCursor(BOOL show);
// In screen coordinates.
BOOL GetCursorPos(POINT* point);
// The topmost visible, not minimised window whose outer rectangle holds the point; null for none.
HWND WindowFromPoint(POINT point);
BOOL ScreenToClient(HWND window, POINT* point);
