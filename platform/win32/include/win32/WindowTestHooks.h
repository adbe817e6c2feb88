#pragma once
// A stand-in for the parts of the desktop that tests cannot drive: system events for a window,
// other applications' windows, the pointer and the window manager's frame.

#include "Rect.h"
#include "Types.h"

namespace win32 {

enum class WindowEvent {
    Close,
    FocusGained,
    FocusLost,
    Minimised,
    Restored,
    Maximised,
    Shown,
    Hidden,
    Moved,   // data: the client origin
    Resized, // data: the client size
};

// Queues the event as SDL would deliver it for the window; the next message peek takes it.
// False for a handle that is not a window of this layer.
bool InjectWindowEvent(HWND window, WindowEvent event, int data1 = 0, int data2 = 0);
// Queues a quit request, as a termination signal would.
bool InjectQuitRequest();

struct ForeignWindow {
    RECT rect;
    bool visible;
    bool foreground;
};
// Other applications' windows, topmost first, all above the layer's own windows; copied. A count
// of 0 removes them. At most 16 are kept.
void SetForeignWindows(const ForeignWindow* windows, int count);
// The handle of the foreign window at index, or null.
HWND GetForeignWindow(int index);

// Replaces the pointer position (screen coordinates); a null source restores the real pointer.
using CursorSource = POINT (*)(void* context);
void SetCursorSource(CursorSource source, void* context);
int GetCursorDisplayCount();

// Thickness of the frame drawn around each client area; all 0 by default.
void SetWindowFrame(int left, int top, int right, int bottom);

// Destroys every window of this layer, empties the message queue and forgets the window classes,
// the foreign windows, the pointer source and the frame, as a new process would start. Handles
// given before are no longer windows.
void ResetWindows();
// ResetWindows, then stops the video system, which otherwise runs until the process ends: the next
// call that needs it starts it again, as in a process that has made no window yet.
void StopVideo();

} // namespace win32
