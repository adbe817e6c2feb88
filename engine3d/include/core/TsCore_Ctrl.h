#pragma once
// The engine's input devices: the keyboard, the mouse and up to 16 game controllers, each shown as
// a device record of 24 float inputs refreshed once per frame. Slot 0 is the keyboard, slot 1 the
// mouse, slots 2 to 17 the game controllers in enumeration order. A device that cannot be read in
// a frame (its window is in the background, or it was unplugged) is absent from that frame.
// Controllers plugged in after Open are seen only once input is closed and opened again.

#include "dinput8/DirectInputDevice8.h"

#include <cstdint>

namespace ts::ctrl {

enum DeviceKind : std::int32_t {
    KIND_JOYSTICK = 0,
    KIND_MOUSE = 1,
    KIND_KEYBOARD = 2,
};

constexpr int MAX_DEVICES = 32;
constexpr int MAX_JOYSTICKS = 16;
constexpr int INPUT_COUNT = 24;
// Kinds 0 to 7 have thresholds.
constexpr int THRESHOLD_KINDS = 8;

// The platform device behind a record, with what it reported at open and its last raw state.
struct Device {
    IDirectInputDevice8A* dev;
    DIDEVCAPS caps;
    DIDEVICEINSTANCEA inst;
    std::uint8_t state[272];
};

// Inputs of a record:
//   keyboard  0 right - left, 1 down - up, 4 right, 5 left, 6 up, 7 down (arrows), 8 Return,
//             9 Space, 10 Escape
//   mouse     0 dx, 1 dy (counts), 8-10 buttons 0-2
//   joystick  0-3 sticks in [-1, 1], 4-7 right, left, up, down, 8-23 buttons; six known
//             controllers (by vendor and product id) have layouts of their own
// Keys and buttons are 1.0 when down and 0.0 otherwise.
struct DevInfo {
    std::int32_t kind;
    float value[INPUT_COUNT];

    // Input n clamped to [-1, 1] and passed through the dead zone: 0 up to low, the sign at high
    // and above, linear between. A negative low or high takes the kind's own threshold, others
    // are clamped to [0, 1]. 0 when input is closed, n is outside 0..23, the kind has no
    // thresholds or high <= low.
    float GetAnalog(int n, float low, float high) const;

    // Reads a device's capabilities and instance record into it; false when either fails.
    static bool Init(Device& device);
};
static_assert(sizeof(DevInfo) == 100);

struct MouseState {
    std::int32_t x; // cursor in client coordinates of the render window
    std::int32_t y;
    std::int32_t dx; // motion since the previous query, in counts
    std::int32_t dy;
    std::int32_t reserved[4];
    std::uint32_t buttons; // bit n = mouse button n, down now or pressed since the previous query
};
static_assert(sizeof(MouseState) == 36);

// A program's hook into the devices.
class Callback {
public:
    // At the end of Open.
    virtual void Opened() = 0;
    // Before a slot is filled from its device: true when the callback filled the record itself
    // (it counts as read). The record is zeroed with its kind set.
    virtual bool Fill(DevInfo& record, int slot, DeviceKind kind, Device& device) = 0;
    // At Close, which then forgets the callback.
    virtual void Release() = 0;

protected:
    ~Callback() = default;
};

// Creates and configures the devices for the render window; nothing when already open or when
// the input system did not start.
void Open();
// Releases the callback and every device; nothing when not open.
void Close();

int GetMaxDevices();
// The slot's record when input is open and the slot was read in the last update, else null.
const DevInfo* GetDevInfo(int slot);
// The keyboard (0), the mouse (1) or a game controller (2 and up) record; null past the list.
Device* GetDeviceRecord(int slot);

// false unless input is open and the slot is a mouse read in the last update; out may be null.
// A state given out (all zero with the cursor outside the render window's client area) covers
// every update since the previous one: the core may update the devices several times a frame.
bool GetMouse(int slot, MouseState* out);
// True when the pointer is over the render window's client area, where GetMouse reports it.
bool IsCursorInClient();
// Bit k of the 8 words is set when DirectInput key k is down, or was at an update since the
// previous query; false unless the slot is a keyboard read in the last update. out may be null.
bool GetKeyboard(int slot, std::uint32_t* out);

// The dead zone of an input: kind 0 to 7, input 0 to 23. Outs may be null.
bool GetThresholds(int kind, int input, float* low, float* high);
// false out of range or when high <= low.
bool SetThresholds(int kind, int input, float low, float high);

// Installs the callback (null removes it); true.
bool SetCallback(Callback* callback);
// No force feedback on this platform: false.
bool SetVibration(int slot, float low, float high);

} // namespace ts::ctrl

// Creates the input system with empty device lists, no callback and the default thresholds
// (joysticks {0.1, 0.8}, every other kind {0.0, 1.0}); false when it cannot be created.
bool tscore_Ctrl_Init();
// Reads every device into its slot; nothing when input is not open.
void tscore_Ctrl_Update();
// Closes input, then releases the input system.
void tscore_Ctrl_Shut();
