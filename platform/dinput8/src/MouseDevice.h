#pragma once
// The system mouse, in relative axis mode only: the axes report the motion since the previous read
// while acquired. An exclusive mouse hides the cursor and keeps it in its window while acquired.

#include "Device.h"

#include <cstdint>

namespace dinput8 {

class MouseDevice final : public Device {
public:
    MouseDevice();

private:
    void Describe(DIDEVCAPS& caps) const override;
    void Describe(DIDEVICEINSTANCEA& instance) const override;
    HRESULT SetAxisMode(DWORD mode) override;
    void OnAcquired() override;
    void OnUnacquired() override;
    void ReadState(void* data) override;

    std::int64_t mReadX = 0;
    std::int64_t mReadY = 0;
    std::uint32_t mSeenPresses[8] = {};
};

} // namespace dinput8
