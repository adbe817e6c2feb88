#include "win32/Message.h"

#include "MessageQueue.h"
#include "SystemEvents.h"
#include "WindowState.h"

namespace {

constexpr int kQueueCapacity = 64;

MSG gQueue[kQueueCapacity];
int gHead = 0;
int gCount = 0;
bool gQuitPosted = false;
int gQuitCode = 0;

MSG& Slot(const int position) {
    return gQueue[(gHead + position) % kQueueCapacity];
}

bool Matches(const MSG& message, const HWND window, const UINT filterMin, const UINT filterMax) {
    const bool inRange =
        (filterMin == 0 && filterMax == 0) || (message.message >= filterMin && message.message <= filterMax);
    return inRange && (window == nullptr || message.hwnd == window);
}

void RemoveAt(const int position) {
    for (int i = position; i + 1 < gCount; ++i) {
        Slot(i) = Slot(i + 1);
    }
    --gCount;
}

} // namespace

BOOL PeekMessageA(MSG* const message, const HWND window, const UINT filterMin, const UINT filterMax,
                  const UINT removeMessage) {
    if (message == nullptr) {
        return FALSE;
    }
    win32::PumpSystemEvents();
    const bool remove = (removeMessage & PM_REMOVE) != 0;
    for (int i = 0; i < gCount; ++i) {
        if (Matches(Slot(i), window, filterMin, filterMax)) {
            *message = Slot(i);
            if (remove) {
                RemoveAt(i);
            }
            return TRUE;
        }
    }
    const MSG quit = {nullptr, WM_QUIT, static_cast<WPARAM>(gQuitCode), 0};
    if (gQuitPosted && Matches(quit, window, filterMin, filterMax)) {
        *message = quit;
        gQuitPosted = !remove;
        return TRUE;
    }
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* const message) {
    if (message == nullptr) {
        return 0;
    }
    const HWND__* const record = win32::FindOwnWindow(message->hwnd);
    if (record == nullptr) {
        return 0;
    }
    const LRESULT result = record->procedure(message->hwnd, message->message, message->wParam, message->lParam);
    if (message->message == WM_SYSCOMMAND && (message->wParam & SC_MASK) == SC_SCREENSAVE) {
        win32::AllowScreenSaver(result == 0);
    }
    return result;
}

void PostQuitMessage(const int exitCode) {
    gQuitPosted = true;
    gQuitCode = exitCode;
}

LRESULT DefWindowProcA(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

namespace win32 {

bool PostToQueue(const HWND window, const UINT message, const WPARAM wParam, const LPARAM lParam) {
    if (gCount == kQueueCapacity) {
        return false;
    }
    Slot(gCount++) = {window, message, wParam, lParam};
    return true;
}

int QueueRoom() {
    return kQueueCapacity - gCount;
}

bool IsQueued(const UINT message) {
    for (int i = 0; i < gCount; ++i) {
        if (Slot(i).message == message) {
            return true;
        }
    }
    return false;
}

void ClearQueue() {
    gHead = 0;
    gCount = 0;
    gQuitPosted = false;
    gQuitCode = 0;
}

} // namespace win32
