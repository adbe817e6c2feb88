#include "KeyboardDevice.h"

#include "InputTracker.h"

#include "dinput8/DirectInput8.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace dinput8 {

KeyboardDevice::KeyboardDevice() : Device(c_dfDIKeyboard) {}

void KeyboardDevice::Describe(DIDEVCAPS& caps) const {
    caps.dwDevType = DI8DEVTYPE_KEYBOARD;
    caps.dwButtons = 256;
}

void KeyboardDevice::Describe(DIDEVICEINSTANCEA& instance) const {
    instance.guidInstance = GUID_SysKeyboard;
    instance.guidProduct = GUID_SysKeyboard;
    instance.dwDevType = DI8DEVTYPE_KEYBOARD;
    std::snprintf(instance.tszInstanceName, sizeof(instance.tszInstanceName), "Keyboard");
    std::snprintf(instance.tszProductName, sizeof(instance.tszProductName), "Keyboard");
}

void KeyboardDevice::OnAcquired() {
    const TrackedInput& input = Tracked();
    std::copy(std::begin(input.keyPresses), std::end(input.keyPresses), mSeenPresses);
}

void KeyboardDevice::ReadState(void* const data) {
    BYTE* const keys = static_cast<BYTE*>(data);
    const TrackedInput& input = Tracked();
    for (int key = 0; key < 256; ++key) {
        keys[key] = DownSinceRead(input.keys[key], input.keyPresses[key], mSeenPresses[key]) ? 0x80 : 0;
    }
}

} // namespace dinput8
