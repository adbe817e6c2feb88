#pragma once
// The system keyboard: one state byte per DirectInput key code.

#include "Device.h"

#include <cstdint>

namespace dinput8 {

class KeyboardDevice final : public Device {
public:
    KeyboardDevice();

private:
    void Describe(DIDEVCAPS& caps) const override;
    void Describe(DIDEVICEINSTANCEA& instance) const override;
    void OnAcquired() override;
    void ReadState(void* data) override;

    std::uint32_t mSeenPresses[256] = {};
};

} // namespace dinput8
