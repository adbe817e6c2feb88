#pragma once
// The DirectInput 8 interface: creates the system keyboard and mouse and lists the attached game
// controllers. Game controllers are SDL joysticks: SDL axes 0 to 5 are X, Y, Z, Rx, Ry, Rz and
// axes 6 and 7 the two sliders; SDL hats 0 to 3 are the point-of-view hats; SDL buttons 0 to 127
// are the buttons. A controller plugged in later is listed by the next enumeration.

#include "DirectInputDevice8.h"

constexpr DWORD DIRECTINPUT_VERSION = 0x0800;

inline constexpr GUID IID_IDirectInput8A = {
    0xBF798030, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};
inline constexpr GUID GUID_SysMouse = {0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
inline constexpr GUID GUID_SysKeyboard = {0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

constexpr DWORD DI8DEVCLASS_GAMECTRL = 4;
constexpr DWORD DIEDFL_ATTACHEDONLY = 0x01;

constexpr BOOL DIENUM_STOP = 0;
constexpr BOOL DIENUM_CONTINUE = 1;

using LPDIENUMDEVICESCALLBACKA = BOOL (*)(const DIDEVICEINSTANCEA* instance, void* reference);

struct IDirectInput8A {
    // Frees the interface; devices made by it stay usable.
    virtual ULONG Release() = 0;
    // GUID_SysKeyboard, GUID_SysMouse, or the instance GUID of an enumerated game controller that
    // is still attached.
    virtual HRESULT CreateDevice(REFGUID guid, LPDIRECTINPUTDEVICE8A* device, LPUNKNOWN outer) = 0;
    // Game controllers only (DI8DEVCLASS_GAMECTRL); only attached devices exist here, whatever
    // the flags.
    virtual HRESULT EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKA callback, void* reference, DWORD flags) = 0;

protected:
    ~IDirectInput8A() = default;
};

using LPDIRECTINPUT8A = IDirectInput8A*;

// Starts SDL's joystick system; DIERR_GENERIC when it cannot start.
HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID interfaceId, void** out, LPUNKNOWN outer);
