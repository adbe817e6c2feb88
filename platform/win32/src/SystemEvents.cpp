#include "SystemEvents.h"

#include "win32/Message.h"

#include "MessageQueue.h"
#include "Video.h"
#include "WindowState.h"

#include <SDL.h>

#include <algorithm>

namespace {

// A quit request becomes one message per window; a focus change at most three.
constexpr int kMaxMessagesPerEvent = std::max(win32::kMaxWindows, 3);

void Post(const HWND window, const UINT message, const WPARAM wParam = 0, const LPARAM lParam = 0) {
    win32::PostToQueue(window, message, wParam, lParam);
}

LPARAM PackedPair(const int low, const int high) {
    return MAKELPARAM(static_cast<WORD>(low), static_cast<WORD>(high));
}

LPARAM ClientSize(const HWND__& record) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(record.sdl, &width, &height);
    return PackedPair(width, height);
}

void TranslateWindowEvent(const SDL_WindowEvent& event) {
    const HWND window = win32::FindOwnWindowBySdlId(event.windowID);
    if (window == nullptr) {
        return;
    }
    HWND__& record = *win32::FindOwnWindow(window);
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        Post(window, WM_CLOSE);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        win32::SetOwnFocusWindow(window);
        Post(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, record.minimised ? 1 : 0));
        Post(window, WM_SETFOCUS);
        Post(window, WM_SYSCOMMAND, SC_SCREENSAVE);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (win32::OwnFocusWindow() == window) {
            win32::SetOwnFocusWindow(nullptr);
        }
        // No window of ours is active to object to the screen saver any more.
        win32::AllowScreenSaver(true);
        Post(window, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, record.minimised ? 1 : 0));
        Post(window, WM_KILLFOCUS);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        record.minimised = true;
        Post(window, WM_SIZE, SIZE_MINIMIZED);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        record.minimised = false;
        Post(window, WM_SIZE, SIZE_RESTORED, ClientSize(record));
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        record.minimised = false;
        Post(window, WM_SIZE, SIZE_MAXIMIZED, ClientSize(record));
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        Post(window, WM_SIZE, SIZE_RESTORED, PackedPair(event.data1, event.data2));
        break;
    case SDL_WINDOWEVENT_MOVED:
        Post(window, WM_MOVE, 0, PackedPair(event.data1, event.data2));
        break;
    case SDL_WINDOWEVENT_SHOWN:
        record.visible = true;
        break;
    case SDL_WINDOWEVENT_HIDDEN:
        record.visible = false;
        break;
    default:
        break;
    }
}

void Translate(const SDL_Event& event) {
    if (event.type == SDL_QUIT) {
        for (int i = 0; win32::OwnWindowAt(i) != nullptr; ++i) {
            Post(win32::OwnWindowAt(i), WM_QUIT);
        }
    } else if (event.type == SDL_WINDOWEVENT) {
        TranslateWindowEvent(event.window);
    }
}

// Counts the closes of the layer's windows among the events it is shown; keeps every event.
int CountCloses(void* const closes, SDL_Event* const event) {
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_CLOSE &&
        win32::FindOwnWindowBySdlId(event->window.windowID) != nullptr) {
        ++*static_cast<int*>(closes);
    }
    return 1;
}

bool SdlHoldsTerminationRequest() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
        return false;
    }
    // Pumping turns a caught signal into a quit event. Without video that is safe on any thread.
    if (!win32::IsVideoRunning() || win32::IsVideoThread()) {
        SDL_PumpEvents();
    }
    // Nothing translates while the caller waits: the input events, which translation drops anyway,
    // go now, so that a long wait cannot fill SDL's queue and lose the quit.
    SDL_FlushEvents(SDL_KEYDOWN, SDL_LASTEVENT);
    if (SDL_HasEvent(SDL_QUIT)) {
        return true;
    }
    int closes = 0;
    SDL_FilterEvents(CountCloses, &closes);
    return closes > 0;
}

} // namespace

namespace win32 {

bool IsTerminationRequested() {
    return IsQueued(WM_QUIT) || IsQueued(WM_CLOSE) || SdlHoldsTerminationRequest();
}

void PumpSystemEvents() {
    if (!IsVideoRunning()) {
        return;
    }
    SDL_Event event;
    while (QueueRoom() >= kMaxMessagesPerEvent && SDL_PollEvent(&event) != 0) {
        Translate(event);
    }
}

void AllowScreenSaver(const bool allowed) {
    if (!IsVideoRunning()) {
        return;
    }
    if (allowed) {
        SDL_EnableScreenSaver();
    } else {
        SDL_DisableScreenSaver();
    }
}

} // namespace win32
