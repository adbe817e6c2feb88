#include "MouseDevice.h"

#include "InputTracker.h"

#include "dinput8/DeviceStates.h"
#include "dinput8/DirectInput8.h"
#include "dinput8/DirectInputResults.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace dinput8 {

namespace {

void SetRelativeMode(const bool on) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
    }
}

} // namespace

MouseDevice::MouseDevice() : Device(c_dfDIMouse2) {}

void MouseDevice::Describe(DIDEVCAPS& caps) const {
    caps.dwDevType = DI8DEVTYPE_MOUSE;
    caps.dwAxes = 2;
    caps.dwButtons = 5;
}

void MouseDevice::Describe(DIDEVICEINSTANCEA& instance) const {
    instance.guidInstance = GUID_SysMouse;
    instance.guidProduct = GUID_SysMouse;
    instance.dwDevType = DI8DEVTYPE_MOUSE;
    std::snprintf(instance.tszInstanceName, sizeof(instance.tszInstanceName), "Mouse");
    std::snprintf(instance.tszProductName, sizeof(instance.tszProductName), "Mouse");
}

HRESULT MouseDevice::SetAxisMode(const DWORD mode) {
    return mode == DIPROPAXISMODE_REL ? DI_OK : DIERR_UNSUPPORTED;
}

void MouseDevice::OnAcquired() {
    mReadX = Tracked().motionX;
    mReadY = Tracked().motionY;
    std::copy(std::begin(Tracked().buttonPresses), std::end(Tracked().buttonPresses), mSeenPresses);
    if (IsExclusive()) {
        SetRelativeMode(true);
    }
}

void MouseDevice::OnUnacquired() {
    if (IsExclusive()) {
        SetRelativeMode(false);
    }
}

void MouseDevice::ReadState(void* const data) {
    DIMOUSESTATE2& state = *static_cast<DIMOUSESTATE2*>(data);
    const TrackedInput& input = Tracked();
    state.lX = static_cast<LONG>(input.motionX - mReadX);
    state.lY = static_cast<LONG>(input.motionY - mReadY);
    state.lZ = 0;
    for (int button = 0; button < 8; ++button) {
        const bool down = (input.buttons & (1u << button)) != 0;
        state.rgbButtons[button] = DownSinceRead(down, input.buttonPresses[button], mSeenPresses[button]) ? 0x80 : 0;
    }
    mReadX = input.motionX;
    mReadY = input.motionY;
}

} // namespace dinput8
