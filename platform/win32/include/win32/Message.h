#pragma once
// The thread's message queue. The system's window events are taken from SDL whenever the queue is
// peeked and become these messages for the window they concern:
//   close box                WM_CLOSE (the window stays)
//   quit request (signals)   WM_QUIT to every window
//   focus gained             WM_ACTIVATE (WA_ACTIVE), WM_SETFOCUS, then WM_SYSCOMMAND SC_SCREENSAVE
//   focus lost               WM_ACTIVATE (WA_INACTIVE), WM_KILLFOCUS
//   minimised, restored      WM_SIZE (SIZE_MINIMIZED, SIZE_RESTORED), maximised: SIZE_MAXIMIZED
//   resized, moved           WM_SIZE (client size), WM_MOVE (client origin)
// SDL never asks before starting the screen saver, so the active window is asked when it gains the
// focus: a non-zero answer to SC_SCREENSAVE keeps the screen saver off while it stays active.
// Other events are dropped here; SDL's keyboard and mouse state still follow them.

#include "Types.h"

constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_SYSCOMMAND = 0x0112;

constexpr WPARAM SC_SCREENSAVE = 0xF140;
// The low four bits of a WM_SYSCOMMAND code are the system's own.
constexpr WPARAM SC_MASK = 0xFFF0;

constexpr WORD WA_INACTIVE = 0;
constexpr WORD WA_ACTIVE = 1;

constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

constexpr WORD LOWORD(const DWORD_PTR value) {
    return static_cast<WORD>(value & 0xFFFF);
}
constexpr WORD HIWORD(const DWORD_PTR value) {
    return static_cast<WORD>((value >> 16) & 0xFFFF);
}
constexpr WPARAM MAKEWPARAM(const WORD low, const WORD high) {
    return static_cast<WPARAM>(low | (DWORD{high} << 16));
}
constexpr LPARAM MAKELPARAM(const WORD low, const WORD high) {
    return static_cast<LPARAM>(low | (DWORD{high} << 16));
}

// The oldest message for the window (any window when null) within [filterMin, filterMax] (all when
// both are 0). A posted quit comes only when no other message waits, with a null window.
BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage);
// Calls the procedure of the message's window; 0 for a message without a window of ours.
LRESULT DispatchMessageA(const MSG* message);
void PostQuitMessage(int exitCode);
// The default processing: nothing this layer's windows need, so 0. A window is never destroyed.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
