#pragma once
// Posting into the thread's message queue, for the translation of system events.

#include "win32/Types.h"

namespace win32 {

// False when the queue is full.
bool PostToQueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int QueueRoom();
// Whether a message of that kind waits, for any window.
bool IsQueued(UINT message);
// Forgets every queued message and a posted quit.
void ClearQueue();

} // namespace win32
