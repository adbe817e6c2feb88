#pragma once
// The SDL video system, started on first need.

namespace win32 {

// Starts SDL video once; false (with the reason on the debugger output) when it cannot start.
bool EnsureVideo();
bool IsVideoRunning();
// For tests only: the program keeps video running until it ends.
void QuitVideo();
// Whether the calling thread started the video system: only that one may pump its events.
bool IsVideoThread();

} // namespace win32
