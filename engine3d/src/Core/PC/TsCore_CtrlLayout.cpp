#include "TsCore_CtrlLayout.h"

#include "dinput8/KeyCodes.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace ts::ctrl::layout {

namespace {

enum Axis : std::uint8_t { AXIS_X, AXIS_Y, AXIS_Z, AXIS_RX, AXIS_RY, AXIS_RZ };

enum Directions : std::uint8_t {
    DIRECTIONS_NONE,    // inputs 4-7 stay 0
    DIRECTIONS_POV,     // the first hat
    DIRECTIONS_BUTTONS, // buttons 13, 15, 12, 14 for right, left, up, down
};

// What feeds inputs 8 to 23: a button number, or one of these.
enum Source : std::int8_t {
    SOURCE_ZERO = -1,
    SOURCE_Z_ABOVE = -2, // how far Z is above its centre, 0 to 1
    SOURCE_Z_BELOW = -3, // how far Z is below its centre, 0 to 1
};

struct PadLayout {
    std::uint32_t productId;
    Axis axes[4];
    Directions directions;
    std::int8_t buttons[16];
};

constexpr std::int8_t Z = SOURCE_ZERO;
constexpr std::int8_t ZA = SOURCE_Z_ABOVE;
constexpr std::int8_t ZB = SOURCE_Z_BELOW;

constexpr PadLayout kGeneric = {
    0, {AXIS_X, AXIS_Y, AXIS_Z, AXIS_RZ}, DIRECTIONS_NONE, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};

constexpr PadLayout kKnown[] = {
    {PRODUCT_0925_8888,
     {AXIS_X, AXIS_Y, AXIS_Z, AXIS_RZ},
     DIRECTIONS_POV,
     {0, 1, 2, 3, 4, 5, 6, 7, 9, 8, 10, 11, 12, 13, 14, 15}},
    {PRODUCT_0B43_0003,
     {AXIS_X, AXIS_Y, AXIS_RZ, AXIS_Z},
     DIRECTIONS_BUTTONS,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    {PRODUCT_6666_0667,
     {AXIS_X, AXIS_Y, AXIS_Z, AXIS_RZ},
     DIRECTIONS_BUTTONS,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    {PRODUCT_0E8F_1006,
     {AXIS_X, AXIS_Y, AXIS_RZ, AXIS_Z},
     DIRECTIONS_POV,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 9, 10, 12, 13, 14, 15}},
    {PRODUCT_PS3,
     {AXIS_X, AXIS_Y, AXIS_Z, AXIS_RZ},
     DIRECTIONS_POV,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 9, 10, Z, Z, Z, Z}},
    {PRODUCT_XBOX360,
     {AXIS_X, AXIS_Y, AXIS_RX, AXIS_RY},
     DIRECTIONS_POV,
     {3, 1, 0, 2, ZA, ZB, 4, 5, 6, 7, 8, 9, Z, Z, Z, Z}},
};

enum Input : int {
    INPUT_RIGHT = 4,
    INPUT_LEFT = 5,
    INPUT_UP = 6,
    INPUT_DOWN = 7,
    INPUT_FIRST_BUTTON = 8,
};

float Pressed(const std::uint8_t state) {
    return (state & 0x80) != 0 ? 1.0f : 0.0f;
}

// The default range 0..65535 centred at 32768.
float Normalised(const LONG raw) {
    return std::clamp(static_cast<float>(raw - 32768) / 32767.0f, -1.0f, 1.0f);
}

LONG AxisValue(const DIJOYSTATE2& state, const Axis axis) {
    switch (axis) {
    case AXIS_X:
        return state.lX;
    case AXIS_Y:
        return state.lY;
    case AXIS_Z:
        return state.lZ;
    case AXIS_RX:
        return state.lRx;
    case AXIS_RY:
        return state.lRy;
    case AXIS_RZ:
        return state.lRz;
    }
    return 32768;
}

const PadLayout& LayoutOf(const std::uint32_t productId) {
    for (const PadLayout& layout : kKnown) {
        if (layout.productId == productId) {
            return layout;
        }
    }
    return kGeneric;
}

// Hundredths of a degree clockwise from up. The centred value must be tested first: as a number
// it lies in the "up" range.
void FillPointOfView(DevInfo& record, const DWORD pov) {
    if ((pov & 0xFFFF) == 0xFFFF) {
        return;
    }
    record.value[INPUT_UP] = pov < 5000 || pov > 30999 ? 1.0f : 0.0f;
    record.value[INPUT_RIGHT] = pov >= 4500 && pov <= 13999 ? 1.0f : 0.0f;
    record.value[INPUT_DOWN] = pov >= 13500 && pov <= 22999 ? 1.0f : 0.0f;
    record.value[INPUT_LEFT] = pov >= 22500 && pov <= 31999 ? 1.0f : 0.0f;
}

float SourceValue(const DIJOYSTATE2& state, const std::int8_t source) {
    switch (source) {
    case SOURCE_ZERO:
        return 0.0f;
    case SOURCE_Z_ABOVE:
        return std::clamp(Normalised(state.lZ), 0.0f, 1.0f);
    case SOURCE_Z_BELOW:
        return std::clamp(-Normalised(state.lZ), 0.0f, 1.0f);
    default:
        return Pressed(state.rgbButtons[source]);
    }
}

} // namespace

void FillKeyboard(DevInfo& record, const std::uint8_t (&keys)[256]) {
    const float right = Pressed(keys[DIK_RIGHT]);
    const float left = Pressed(keys[DIK_LEFT]);
    const float up = Pressed(keys[DIK_UP]);
    const float down = Pressed(keys[DIK_DOWN]);
    record.value[0] = right - left;
    record.value[1] = down - up;
    record.value[INPUT_RIGHT] = right;
    record.value[INPUT_LEFT] = left;
    record.value[INPUT_UP] = up;
    record.value[INPUT_DOWN] = down;
    record.value[8] = Pressed(keys[DIK_RETURN]);
    record.value[9] = Pressed(keys[DIK_SPACE]);
    record.value[10] = Pressed(keys[DIK_ESCAPE]);
}

void FillMouse(DevInfo& record, const DIMOUSESTATE2& state) {
    record.value[0] = static_cast<float>(state.lX);
    record.value[1] = static_cast<float>(state.lY);
    for (int button = 0; button < 3; ++button) {
        record.value[INPUT_FIRST_BUTTON + button] = Pressed(state.rgbButtons[button]);
    }
}

void KeyboardStateOf(const DevInfo& record, std::uint8_t (&keys)[256]) {
    std::fill(std::begin(keys), std::end(keys), std::uint8_t{0});
    const std::pair<int, BYTE> mapped[] = {{INPUT_RIGHT, DIK_RIGHT}, {INPUT_LEFT, DIK_LEFT}, {INPUT_UP, DIK_UP},
                                           {INPUT_DOWN, DIK_DOWN},   {8, DIK_RETURN},        {9, DIK_SPACE},
                                           {10, DIK_ESCAPE}};
    for (const auto& [input, key] : mapped) {
        keys[key] = record.value[input] >= 0.5f ? 0x80 : 0;
    }
}

void MouseStateOf(const DevInfo& record, DIMOUSESTATE2& state) {
    state = {};
    state.lX = static_cast<LONG>(record.value[0]);
    state.lY = static_cast<LONG>(record.value[1]);
    for (int button = 0; button < 3; ++button) {
        state.rgbButtons[button] = record.value[INPUT_FIRST_BUTTON + button] >= 0.5f ? 0x80 : 0;
    }
}

void FillJoystick(DevInfo& record, const DIJOYSTATE2& state, const std::uint32_t productId) {
    const PadLayout& layout = LayoutOf(productId);
    for (int input = 0; input < 4; ++input) {
        record.value[input] = Normalised(AxisValue(state, layout.axes[input]));
    }
    if (layout.directions == DIRECTIONS_POV) {
        FillPointOfView(record, state.rgdwPOV[0]);
    } else if (layout.directions == DIRECTIONS_BUTTONS) {
        record.value[INPUT_RIGHT] = Pressed(state.rgbButtons[13]);
        record.value[INPUT_LEFT] = Pressed(state.rgbButtons[15]);
        record.value[INPUT_UP] = Pressed(state.rgbButtons[12]);
        record.value[INPUT_DOWN] = Pressed(state.rgbButtons[14]);
    }
    for (int i = 0; i < 16; ++i) {
        record.value[INPUT_FIRST_BUTTON + i] = SourceValue(state, layout.buttons[i]);
    }
}

} // namespace ts::ctrl::layout
