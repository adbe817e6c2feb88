#pragma once
// The keyboard, mouse and focus state the devices read, kept from the events SDL delivers or is
// given: events pushed by a program (or a test) never reach SDL's own keyboard, mouse and focus
// state, so the layer watches the event stream itself.

#include "win32/Types.h"

#include <cstdint>

namespace dinput8 {

struct TrackedInput {
    bool keys[256];       // by DirectInput key code
    BYTE buttons;         // bit n = DirectInput mouse button n
    std::int64_t motionX; // sums of the relative motion since tracking started
    std::int64_t motionY;
    bool focusKnown;           // the system has reported the focus since tracking started
    std::uint32_t focusWindow; // SDL id of the window with the keyboard focus, 0 for none
    std::uint32_t focusLosses; // times the focused window lost the focus
    // Presses counted since tracking started, so that a read can tell a press that was released
    // before it from no press at all.
    std::uint32_t keyPresses[256];
    std::uint32_t buttonPresses[8];
};

// Clears the state, takes SDL's current focus and starts watching; needs SDL's event system.
void StartTracking();
void StopTracking();
const TrackedInput& Tracked();
bool IsForeground(std::uint32_t windowId);

// A key or button as a buffered device reports it: down now, or pressed since the previous read
// (whose count is in seen, updated here), so that a quick press between two reads is not lost and
// its release shows at the next read.
inline bool DownSinceRead(const bool down, const std::uint32_t presses, std::uint32_t& seen) {
    const bool pressedSince = presses != seen;
    seen = presses;
    return down || pressedSince;
}

} // namespace dinput8
