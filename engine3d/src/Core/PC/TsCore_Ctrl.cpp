#include "core/TsCore_Ctrl.h"

#include "TsCore_CtrlLayout.h"
#include "TsCore_CtrlThresholds.h"
#include "TsCore_Cursor.h"
#include "TsCore_MainWindow.h"

#include "core/TsCore_Assert.h"
#include "core/TsCore_Mem.h"
#include "core/TsCore_Param.h"
#include "core/TsCore_STL_I.h"
#include "core/TsLibC_Printf.h"
#include "dinput8/DirectInput8.h"
#include "dinput8/DirectInputResults.h"
#include "win32/Cursor.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

namespace ts::ctrl {

namespace {

constexpr int SLOT_KEYBOARD = 0;
constexpr int SLOT_MOUSE = 1;
constexpr int SLOT_FIRST_JOYSTICK = 2;
// A device that keeps reporting lost input is given up for the frame after this many tries.
constexpr int MAX_REACQUIRE = 4;

IDirectInput8A* gInput = nullptr;
bool gOpen = false;
Callback* gCallback = nullptr;
Device gKeyboard{};
Device gMouse{};
sysvector<Device> devJoyA(mem::ALLOC_FLAGS_STL);
DevInfo gSlots[MAX_DEVICES];
std::uint32_t gMask = 0;

// What the mouse did since GetMouse last told it. The core steps the devices more often than a
// frame asks (the sound manager's update and the loaders' waits step it inside a frame): a quick
// click read by one of those steps must still reach the frame.
struct MouseSinceQuery {
    std::int64_t dx;
    std::int64_t dy;
    std::uint32_t buttons;
};
MouseSinceQuery gMouseSinceQuery{};

// Bit k: key k was down at a read since GetKeyboard last told the keys, for the same reason.
using KeyBits = std::array<std::uint32_t, 8>;
KeyBits gKeysSinceQuery{};

struct Cooperation {
    DWORD keyboard;
    DWORD others;
};

// Parameter 52 when set; otherwise the keyboard is shared, and the mouse and the joysticks are
// exclusive in full screen, all in the foreground.
Cooperation CooperationFlags() {
    std::uint32_t flags = 0;
    core::GetUInt32Param(core::PR_INPUT_COOPERATION, &flags);
    if (flags != 0) {
        return {flags, flags};
    }
    bool fullScreen = false;
    core::GetBoolParam(core::PR_FULL_SCREEN, &fullScreen);
    return {DISCL_NONEXCLUSIVE | DISCL_FOREGROUND,
            fullScreen ? DISCL_EXCLUSIVE | DISCL_FOREGROUND : DISCL_NONEXCLUSIVE | DISCL_FOREGROUND};
}

void Release(Device& device) {
    if (device.dev != nullptr) {
        device.dev->Release();
    }
    device = {};
}

bool IsPresent(const int slot) {
    return slot >= 0 && slot < MAX_DEVICES && (gMask & (1u << slot)) != 0;
}

void OpenKeyboard(const HWND window, const DWORD cooperation) {
    Device& device = gKeyboard;
    device = {};
    if (FAILED(gInput->CreateDevice(GUID_SysKeyboard, &device.dev, nullptr))) {
        device.dev = nullptr;
        return;
    }
    if (FAILED(device.dev->SetDataFormat(&c_dfDIKeyboard)) ||
        FAILED(device.dev->SetCooperativeLevel(window, cooperation)) || !DevInfo::Init(device)) {
        Release(device);
    }
}

void OpenMouse(const HWND window, const DWORD cooperation) {
    Device& device = gMouse;
    device = {};
    if (FAILED(gInput->CreateDevice(GUID_SysMouse, &device.dev, nullptr))) {
        device.dev = nullptr;
        return;
    }
    DIPROPDWORD axisMode{};
    axisMode.diph.dwSize = sizeof(DIPROPDWORD);
    axisMode.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    axisMode.diph.dwObj = 0;
    axisMode.diph.dwHow = DIPH_DEVICE;
    axisMode.dwData = DIPROPAXISMODE_REL;
    if (FAILED(device.dev->SetDataFormat(&c_dfDIMouse2)) ||
        FAILED(device.dev->SetCooperativeLevel(window, cooperation)) ||
        FAILED(device.dev->SetProperty(DIPROP_AXISMODE, &axisMode.diph)) || !DevInfo::Init(device)) {
        Release(device);
    }
}

// Controllers past the sixteenth are not made.
BOOL AddJoystick(const DIDEVICEINSTANCEA* const instance, void*) {
    if (devJoyA.size() >= MAX_JOYSTICKS) {
        return DIENUM_STOP;
    }
    Device device{};
    if (FAILED(gInput->CreateDevice(instance->guidInstance, &device.dev, nullptr))) {
        // Unplugged while the list was read: the controller is simply not there.
        ts::libc::Printf("<Tarsel> ts::ctrl::Open: controller \"%s\" cannot be opened\n", instance->tszProductName);
        return DIENUM_CONTINUE;
    }
    devJoyA.push_back(device);
    return DIENUM_CONTINUE;
}

void OpenJoysticks(const HWND window, const DWORD cooperation) {
    devJoyA.clear();
    gInput->EnumDevices(DI8DEVCLASS_GAMECTRL, AddJoystick, nullptr, DIEDFL_ATTACHEDONLY);
    for (std::uint32_t i = 0; i < devJoyA.size(); ++i) {
        // The list holds only devices that were made.
        if (!TS_CHECK(devJoyA[i].dev)) {
            continue;
        }
        Device& device = devJoyA[i];
        if (FAILED(device.dev->SetDataFormat(&c_dfDIJoystick2)) ||
            FAILED(device.dev->SetCooperativeLevel(window, cooperation)) || !DevInfo::Init(device)) {
            Release(device);
        }
    }
}

DWORD StateSize(const DeviceKind kind) {
    switch (kind) {
    case KIND_KEYBOARD:
        return 256;
    case KIND_MOUSE:
        return sizeof(DIMOUSESTATE2);
    case KIND_JOYSTICK:
        break;
    }
    return sizeof(DIJOYSTATE2);
}

DIMOUSESTATE2 RawMouseState(const Device& device) {
    DIMOUSESTATE2 state;
    std::memcpy(&state, device.state, sizeof(state));
    return state;
}

std::uint32_t ButtonsDown(const DIMOUSESTATE2& state) {
    std::uint32_t buttons = 0;
    for (int button = 0; button < 8; ++button) {
        if ((state.rgbButtons[button] & 0x80) != 0) {
            buttons |= 1u << button;
        }
    }
    return buttons;
}

void NoteMouseRead() {
    const DIMOUSESTATE2 state = RawMouseState(gMouse);
    gMouseSinceQuery.dx += state.lX;
    gMouseSinceQuery.dy += state.lY;
    gMouseSinceQuery.buttons |= ButtonsDown(state);
}

// Adds the keys down now to those kept since the previous query.
void NoteKeysDown() {
    for (int key = 0; key < 256; ++key) {
        if ((gKeyboard.state[key] & 0x80) != 0) {
            gKeysSinceQuery[key / 32] |= 1u << (key % 32);
        }
    }
}

std::int32_t Clamped(const std::int64_t motion) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(motion, INT32_MIN, INT32_MAX));
}

void ApplyLayout(DevInfo& record, const DeviceKind kind, const Device& device) {
    switch (kind) {
    case KIND_KEYBOARD: {
        std::uint8_t keys[256];
        std::memcpy(keys, device.state, sizeof(keys));
        layout::FillKeyboard(record, keys);
        return;
    }
    case KIND_MOUSE:
        layout::FillMouse(record, RawMouseState(device));
        return;
    case KIND_JOYSTICK: {
        DIJOYSTATE2 state;
        std::memcpy(&state, device.state, sizeof(state));
        layout::FillJoystick(record, state, device.inst.guidProduct.Data1);
        return;
    }
    }
}

// The keyboard and mouse queries read the raw state: it follows what the callback filled.
void StoreFilledState(const DevInfo& record, const DeviceKind kind, Device& device) {
    if (kind == KIND_KEYBOARD) {
        std::uint8_t keys[256];
        layout::KeyboardStateOf(record, keys);
        std::memcpy(device.state, keys, sizeof(keys));
    } else if (kind == KIND_MOUSE) {
        DIMOUSESTATE2 state;
        layout::MouseStateOf(record, state);
        std::memcpy(device.state, &state, sizeof(state));
    }
}

// False leaves the slot absent for this frame.
bool FillSlot(const int slot, const DeviceKind kind, Device& device) {
    DevInfo& record = gSlots[slot];
    record = {};
    record.kind = kind;
    if (gCallback != nullptr && gCallback->Fill(record, slot, kind, device)) {
        StoreFilledState(record, kind, device);
        return true;
    }
    if (FAILED(device.dev->GetDeviceState(StateSize(kind), device.state))) {
        return false;
    }
    ApplyLayout(record, kind, device);
    return true;
}

void ReadKeyboardOrMouse(const int slot, const DeviceKind kind, Device& device) {
    if (device.dev != nullptr && SUCCEEDED(device.dev->Acquire()) && FillSlot(slot, kind, device)) {
        gMask |= 1u << slot;
    }
}

void ReadJoystick(const int index, Device& device) {
    device.dev->Acquire();
    if (FAILED(device.dev->Poll())) {
        HRESULT hr = device.dev->Acquire();
        for (int tries = 1; hr == DIERR_INPUTLOST && tries < MAX_REACQUIRE; ++tries) {
            hr = device.dev->Acquire();
        }
        return;
    }
    const int slot = SLOT_FIRST_JOYSTICK + index;
    if (FillSlot(slot, KIND_JOYSTICK, device)) {
        gMask |= 1u << slot;
    }
}

} // namespace

bool DevInfo::Init(Device& device) {
    device.caps = {};
    device.caps.dwSize = sizeof(DIDEVCAPS);
    HRESULT hr = device.dev->GetCapabilities(&device.caps);
    TS_ASSERT(SUCCEEDED(hr));
    if (FAILED(hr)) {
        return false;
    }
    device.inst = {};
    device.inst.dwSize = sizeof(DIDEVICEINSTANCEA);
    hr = device.dev->GetDeviceInfo(&device.inst);
    TS_ASSERT(SUCCEEDED(hr));
    return SUCCEEDED(hr);
}

float DevInfo::GetAnalog(const int n, const float low, const float high) const {
    float defaultLow = 0.0f;
    float defaultHigh = 0.0f;
    if (!gOpen || n < 0 || n >= INPUT_COUNT || !GetThresholds(kind, n, &defaultLow, &defaultHigh)) {
        return 0.0f;
    }
    const float lo = low >= 0.0f ? std::min(low, 1.0f) : defaultLow;
    const float hi = high >= 0.0f ? std::min(high, 1.0f) : defaultHigh;
    if (!(hi > lo)) {
        return 0.0f;
    }
    const float v = std::clamp(value[n], -1.0f, 1.0f);
    const float a = std::fabs(v);
    const float s = v >= 0.0f ? 1.0f : -1.0f;
    if (a <= lo) {
        return 0.0f;
    }
    if (a >= hi) {
        return s;
    }
    return s * (a - lo) / (hi - lo);
}

void Open() {
    if (gOpen || gInput == nullptr) {
        return;
    }
    const HWND window = core::RenderWindow();
    const Cooperation cooperation = CooperationFlags();
    OpenKeyboard(window, cooperation.keyboard);
    OpenMouse(window, cooperation.others);
    OpenJoysticks(window, cooperation.others);
    gMask = 0;
    gMouseSinceQuery = {};
    gKeysSinceQuery = {};
    if (gCallback != nullptr) {
        gCallback->Opened();
    }
    gOpen = true;
}

void Close() {
    if (!gOpen) {
        return;
    }
    if (gCallback != nullptr) {
        gCallback->Release();
        gCallback = nullptr;
    }
    Release(gKeyboard);
    Release(gMouse);
    for (Device& device : devJoyA) {
        Release(device);
    }
    devJoyA.clear();
    gMask = 0;
    gOpen = false;
}

int GetMaxDevices() {
    return MAX_DEVICES;
}

const DevInfo* GetDevInfo(const int slot) {
    return gOpen && IsPresent(slot) ? &gSlots[slot] : nullptr;
}

Device* GetDeviceRecord(const int slot) {
    if (slot == SLOT_KEYBOARD) {
        return &gKeyboard;
    }
    if (slot == SLOT_MOUSE) {
        return &gMouse;
    }
    const int index = slot - SLOT_FIRST_JOYSTICK;
    return index >= 0 && static_cast<std::uint32_t>(index) < devJoyA.size() ? &devJoyA[index] : nullptr;
}

bool GetMouse(const int slot, MouseState* const out) {
    if (!gOpen || !IsPresent(slot) || gSlots[slot].kind != KIND_MOUSE) {
        return false;
    }
    if (out == nullptr) {
        return true;
    }
    const MouseSinceQuery since = std::exchange(gMouseSinceQuery, {});
    *out = {};
    if (!IsCursorInClient()) {
        return true;
    }
    POINT at;
    GetCursorPos(&at);
    ScreenToClient(core::RenderWindow(), &at);
    out->x = at.x;
    out->y = at.y;
    out->dx = Clamped(since.dx);
    out->dy = Clamped(since.dy);
    // A button held since the previous query is down even without a read in between.
    out->buttons = since.buttons | ButtonsDown(RawMouseState(*GetDeviceRecord(slot)));
    return true;
}

bool IsCursorInClient() {
    return core::IsCursorOverClient(core::RenderWindow());
}

bool GetKeyboard(const int slot, std::uint32_t* const out) {
    if (!gOpen || !IsPresent(slot) || gSlots[slot].kind != KIND_KEYBOARD) {
        return false;
    }
    if (out == nullptr) {
        return true;
    }
    // A key held since the previous query is down even without a read in between. The keyboard's
    // own slot is the only one of kind keyboard.
    NoteKeysDown();
    const KeyBits keys = std::exchange(gKeysSinceQuery, {});
    std::copy(keys.begin(), keys.end(), out);
    return true;
}

bool SetCallback(Callback* const callback) {
    gCallback = callback;
    return true;
}

bool SetVibration(int, float, float) {
    return false;
}

} // namespace ts::ctrl

bool tscore_Ctrl_Init() {
    using namespace ts::ctrl;
    tscore_Ctrl_Shut();
    std::uintptr_t instance = 0;
    ts::core::GetPointerParam(ts::core::PR_INSTANCE, &instance);
    void* created = nullptr;
    if (FAILED(DirectInput8Create(reinterpret_cast<HINSTANCE>(instance), DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                  &created, nullptr))) {
        return false;
    }
    gInput = static_cast<IDirectInput8A*>(created);
    devJoyA.clear();
    gMask = 0;
    gCallback = nullptr;
    ResetThresholds();
    return true;
}

void tscore_Ctrl_Update() {
    using namespace ts::ctrl;
    if (!gOpen) {
        return;
    }
    gMask = 0;
    ReadKeyboardOrMouse(SLOT_KEYBOARD, KIND_KEYBOARD, gKeyboard);
    ReadKeyboardOrMouse(SLOT_MOUSE, KIND_MOUSE, gMouse);
    if (IsPresent(SLOT_KEYBOARD)) {
        NoteKeysDown();
    }
    if (IsPresent(SLOT_MOUSE)) {
        NoteMouseRead();
    }
    for (std::uint32_t i = 0; i < devJoyA.size(); ++i) {
        if (devJoyA[i].dev != nullptr) {
            ReadJoystick(static_cast<int>(i), devJoyA[i]);
        }
    }
}

void tscore_Ctrl_Shut() {
    using namespace ts::ctrl;
    Close();
    if (gInput != nullptr) {
        gInput->Release();
        gInput = nullptr;
    }
    devJoyA.free();
}
