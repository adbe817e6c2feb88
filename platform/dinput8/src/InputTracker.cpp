#include "InputTracker.h"

#include "Scancodes.h"

#include <SDL.h>

namespace dinput8 {

namespace {

TrackedInput gInput{};

// SDL numbers the buttons left, middle, right, X1, X2; DirectInput left, right, middle, then the rest.
int DirectInputButton(const Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return sdlButton - 1;
    }
}

void SetButton(const Uint8 sdlButton, const bool down) {
    const int button = DirectInputButton(sdlButton);
    if (button < 0 || button >= 8) {
        return;
    }
    const BYTE bit = static_cast<BYTE>(1u << button);
    if (down && (gInput.buttons & bit) == 0) {
        ++gInput.buttonPresses[button];
    }
    gInput.buttons = down ? (gInput.buttons | bit) : (gInput.buttons & ~bit);
}

void SetFocus(const std::uint32_t window) {
    if (gInput.focusWindow != 0 && gInput.focusWindow != window) {
        ++gInput.focusLosses;
    }
    gInput.focusWindow = window;
    gInput.focusKnown = true;
}

void OnWindowEvent(const SDL_WindowEvent& event) {
    if (event.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        SetFocus(event.windowID);
    } else if (event.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        SetFocus(gInput.focusWindow == event.windowID ? 0 : gInput.focusWindow);
    }
}

int Watch(void*, SDL_Event* const event) {
    switch (event->type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (const BYTE key = KeyCodeOfScancode(event->key.keysym.scancode); key != 0) {
            const bool down = event->type == SDL_KEYDOWN;
            // Auto-repeat is no new press.
            if (down && !gInput.keys[key]) {
                ++gInput.keyPresses[key];
            }
            gInput.keys[key] = down;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        SetButton(event->button.button, event->type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_MOUSEMOTION:
        gInput.motionX += event->motion.xrel;
        gInput.motionY += event->motion.yrel;
        break;
    case SDL_WINDOWEVENT:
        OnWindowEvent(event->window);
        break;
    default:
        break;
    }
    return 1;
}

} // namespace

void StartTracking() {
    gInput = {};
    if (SDL_Window* const focus = SDL_GetKeyboardFocus(); focus != nullptr) {
        gInput.focusKnown = true;
        gInput.focusWindow = SDL_GetWindowID(focus);
    }
    SDL_AddEventWatch(Watch, nullptr);
}

void StopTracking() {
    SDL_DelEventWatch(Watch, nullptr);
}

const TrackedInput& Tracked() {
    return gInput;
}

bool IsForeground(const std::uint32_t windowId) {
    return !gInput.focusKnown || gInput.focusWindow == windowId;
}

} // namespace dinput8
