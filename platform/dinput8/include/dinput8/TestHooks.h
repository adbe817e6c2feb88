#pragma once
// Injection points for tests: the engine's code runs unchanged while a creation fails or the
// keyboard and mouse report what a test gives them. The window focus is injected through the
// window layer (win32/WindowTestHooks.h).

#include "ComTypes.h"

namespace dinput8 {

enum class Fault {
    CreateInterface, // DirectInput8Create
    CreateDevice,    // IDirectInput8A::CreateDevice
};

// Every later call of that kind fails with the result until it is set back to S_OK.
void SetFault(Fault fault, HRESULT result);

// Each goes out as the event SDL would deliver; false when SDL's event system is not running or
// the key has no SDL scancode.
bool InjectKey(BYTE keyCode, bool down);
// button is the DirectInput button number, 0 to 7.
bool InjectMouseButton(int button, bool down);
bool InjectMouseMotion(int dx, int dy);

} // namespace dinput8
