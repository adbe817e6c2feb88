#pragma once
// One input device: the system keyboard, the system mouse or a game controller.
//
// Each device takes the predefined data format of its kind only: c_dfDIKeyboard (256 key bytes),
// c_dfDIMouse2 (DIMOUSESTATE2) or c_dfDIJoystick2 (DIJOYSTATE2). A device with foreground
// cooperation is acquirable while its window has the keyboard focus; until the system has
// reported any focus change (no window manager gives focus), every window counts as foreground.
// Losing the focus, or unplugging a game controller, loses the acquisition: the next Poll or
// GetDeviceState answers DIERR_INPUTLOST once, then DIERR_NOTACQUIRED until acquired again.

#include "ComTypes.h"

constexpr int MAX_PATH = 260;

constexpr DWORD DI8DEVTYPE_MOUSE = 0x12;
constexpr DWORD DI8DEVTYPE_KEYBOARD = 0x13;
constexpr DWORD DI8DEVTYPE_JOYSTICK = 0x14;
constexpr DWORD DI8DEVTYPE_GAMEPAD = 0x15;

struct DIDEVICEINSTANCEA {
    DWORD dwSize;
    GUID guidInstance;
    // For a game controller: Data1 = vendor id | product id << 16, Data4 = "\0\0PIDVID".
    GUID guidProduct;
    DWORD dwDevType;
    char tszInstanceName[MAX_PATH];
    char tszProductName[MAX_PATH];
    GUID guidFFDriver;
    WORD wUsagePage;
    WORD wUsage;
};
static_assert(sizeof(DIDEVICEINSTANCEA) == 580);

constexpr DWORD DIDC_ATTACHED = 0x01;
constexpr DWORD DIDC_POLLEDDEVICE = 0x02;

struct DIDEVCAPS {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwDevType;
    DWORD dwAxes;
    DWORD dwButtons;
    DWORD dwPOVs;
    DWORD dwFFSamplePeriod;
    DWORD dwFFMinTimeResolution;
    DWORD dwFirmwareRevision;
    DWORD dwHardwareRevision;
    DWORD dwFFDriverVersion;
};
static_assert(sizeof(DIDEVCAPS) == 44);

constexpr DWORD DIDF_ABSAXIS = 0x01;
constexpr DWORD DIDF_RELAXIS = 0x02;

// The layer describes no objects of its own: its formats are recognised by address.
struct DIOBJECTDATAFORMAT;

struct DIDATAFORMAT {
    DWORD dwSize;
    DWORD dwObjSize;
    DWORD dwFlags;
    DWORD dwDataSize;
    DWORD dwNumObjs;
    const DIOBJECTDATAFORMAT* rgodf;
};

extern const DIDATAFORMAT c_dfDIKeyboard;
extern const DIDATAFORMAT c_dfDIMouse2;
extern const DIDATAFORMAT c_dfDIJoystick2;

constexpr DWORD DISCL_EXCLUSIVE = 0x01;
constexpr DWORD DISCL_NONEXCLUSIVE = 0x02;
constexpr DWORD DISCL_FOREGROUND = 0x04;
constexpr DWORD DISCL_BACKGROUND = 0x08;

struct DIPROPHEADER {
    DWORD dwSize;
    DWORD dwHeaderSize;
    DWORD dwObj;
    DWORD dwHow;
};

struct DIPROPDWORD {
    DIPROPHEADER diph;
    DWORD dwData;
};

constexpr DWORD DIPH_DEVICE = 0;

// DirectInput names its properties by small numbers passed where a GUID is expected; here the
// number is the first word of a real GUID object.
inline constexpr GUID DIPROP_AXISMODE = {2, 0, 0, {}};

constexpr DWORD DIPROPAXISMODE_ABS = 0;
constexpr DWORD DIPROPAXISMODE_REL = 1;

struct IDirectInputDevice8A {
    // Unacquires the device and frees it.
    virtual ULONG Release() = 0;
    virtual HRESULT GetCapabilities(DIDEVCAPS* caps) = 0;
    // The axis mode of the mouse, as a DIPROPDWORD for the whole device (DIPH_DEVICE).
    virtual HRESULT SetProperty(REFGUID property, const DIPROPHEADER* header) = 0;
    virtual HRESULT Acquire() = 0;
    // size must be the data size of the format that was set.
    virtual HRESULT GetDeviceState(DWORD size, void* data) = 0;
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
    // The window must be one of the process's top-level windows; without a call the device is
    // non-exclusive and background.
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT GetDeviceInfo(DIDEVICEINSTANCEA* instance) = 0;
    // Reads a game controller; DI_NOEFFECT for the keyboard and the mouse, which need no polling.
    virtual HRESULT Poll() = 0;

protected:
    ~IDirectInputDevice8A() = default;
};

using LPDIRECTINPUTDEVICE8A = IDirectInputDevice8A*;
