#pragma once
// How raw device states become the 24 inputs of a device record.

#include "core/TsCore_Ctrl.h"
#include "dinput8/DeviceStates.h"

#include <cstdint>

namespace ts::ctrl::layout {

// Product ids (vendor id | product id << 16) of the controllers with layouts of their own.
enum ProductId : std::uint32_t {
    PRODUCT_0925_8888 = 0x88880925,
    PRODUCT_0B43_0003 = 0x00030B43,
    PRODUCT_6666_0667 = 0x06676666,
    PRODUCT_0E8F_1006 = 0x10060E8F,
    PRODUCT_PS3 = 0x0268054C,
    PRODUCT_XBOX360 = 0x028E045E,
};

// Each fills the inputs of a zeroed record.
void FillKeyboard(DevInfo& record, const std::uint8_t (&keys)[256]);
void FillMouse(DevInfo& record, const DIMOUSESTATE2& state);
void FillJoystick(DevInfo& record, const DIJOYSTATE2& state, std::uint32_t productId);

// The raw state a filled record stands for (what it holds of it: the mapped keys, motion and
// buttons), so the keyboard and mouse queries answer what a callback filled.
void KeyboardStateOf(const DevInfo& record, std::uint8_t (&keys)[256]);
void MouseStateOf(const DevInfo& record, DIMOUSESTATE2& state);

} // namespace ts::ctrl::layout
