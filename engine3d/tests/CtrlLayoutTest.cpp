#include "src/Core/PC/TsCore_CtrlLayout.h"

#include "dinput8/KeyCodes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <initializer_list>

using namespace ts::ctrl;
using namespace ts::ctrl::layout;

namespace {

using Inputs = std::array<float, INPUT_COUNT>;

Inputs Values(const DevInfo& record) {
    Inputs values;
    std::memcpy(values.data(), record.value, sizeof(record.value));
    return values;
}

void ExpectInputs(const DevInfo& record, const Inputs& expected, const char* what) {
    for (int i = 0; i < INPUT_COUNT; ++i) {
        EXPECT_NEAR(record.value[i], expected[i], 1e-6f) << what << " input " << i;
    }
}

DevInfo Keyboard(const std::initializer_list<BYTE> down) {
    std::uint8_t keys[256] = {};
    for (const BYTE key : down) {
        keys[key] = 0x80;
    }
    DevInfo record{};
    FillKeyboard(record, keys);
    return record;
}

DevInfo Joystick(const DIJOYSTATE2& state, const std::uint32_t productId) {
    DevInfo record{};
    FillJoystick(record, state, productId);
    return record;
}

DIJOYSTATE2 RestingJoystick() {
    DIJOYSTATE2 state{};
    state.lX = state.lY = state.lZ = state.lRx = state.lRy = state.lRz = 32768;
    for (DWORD& pov : state.rgdwPOV) {
        pov = 0xFFFFFFFF;
    }
    return state;
}

float Axis(const LONG raw) {
    return static_cast<float>(raw - 32768) / 32767.0f;
}

} // namespace

TEST(CtrlLayoutTest, KeyboardArrowsBecomeAxes) {
    struct Case {
        std::initializer_list<BYTE> down;
        Inputs expected;
    };
    const Case cases[] = {
        {{}, {}},
        {{DIK_LEFT, DIK_RIGHT}, {0, 0, 0, 0, 1, 1}},
        {{DIK_RIGHT}, {1, 0, 0, 0, 1, 0}},
        {{DIK_LEFT, DIK_UP}, {-1, -1, 0, 0, 0, 1, 1, 0}},
        {{DIK_DOWN}, {0, 1, 0, 0, 0, 0, 0, 1}},
        {{DIK_UP, DIK_DOWN}, {0, 0, 0, 0, 0, 0, 1, 1}},
        {{DIK_RETURN, DIK_SPACE, DIK_ESCAPE, DIK_A}, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Values(Keyboard(c.down)), c.expected) << "keys " << c.down.size();
    }
    std::uint8_t keys[256] = {};
    keys[DIK_RETURN] = 0x7F;
    DevInfo record{};
    FillKeyboard(record, keys);
    EXPECT_EQ(record.value[8], 0.0f) << "only the high bit means down";
}

TEST(CtrlLayoutTest, MouseGivesRawCountsAndThreeButtons) {
    DIMOUSESTATE2 state{};
    state.lX = -120;
    state.lY = 7;
    state.lZ = 240;
    state.rgbButtons[0] = 0x80;
    state.rgbButtons[2] = 0x80;
    state.rgbButtons[3] = 0x80;
    DevInfo record{};
    FillMouse(record, state);
    EXPECT_EQ(Values(record), (Inputs{-120, 7, 0, 0, 0, 0, 0, 0, 1, 0, 1}));
}

TEST(CtrlLayoutTest, AxesSpanMinusOneToOne) {
    struct Case {
        LONG raw;
        float expected;
    };
    const Case cases[] = {{0, -1.0f},  {1, -1.0f},   {32768, 0.0f}, {65535, 1.0f}, {49151, 16383.0f / 32767.0f},
                          {-5, -1.0f}, {70000, 1.0f}};
    for (const Case& c : cases) {
        DIJOYSTATE2 state = RestingJoystick();
        state.lX = c.raw;
        EXPECT_FLOAT_EQ(Joystick(state, 0).value[0], c.expected) << c.raw;
    }
}

TEST(CtrlLayoutTest, EachKnownControllerHasItsOwnLayout) {
    DIJOYSTATE2 state = RestingJoystick();
    state.lX = 0;
    state.lY = 65535;
    state.lZ = 49151;
    state.lRx = 16384;
    state.lRy = 32768;
    state.lRz = 40000;
    state.rgdwPOV[0] = 4500;
    for (const int button : {0, 3, 9, 12, 14}) {
        state.rgbButtons[button] = 0x80;
    }
    const float x = -1.0f;
    const float y = 1.0f;
    const float z = Axis(state.lZ);
    const float rx = Axis(state.lRx);
    const float ry = 0.0f;
    const float rz = Axis(state.lRz);
    struct Case {
        std::uint32_t productId;
        Inputs expected;
    };
    const Case cases[] = {
        {0x12345678, {x, y, z, rz, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0}},
        {PRODUCT_0925_8888, {x, y, z, rz, 1, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0}},
        {PRODUCT_0B43_0003, {x, y, rz, z, 0, 0, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0}},
        {PRODUCT_6666_0667, {x, y, z, rz, 0, 0, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0}},
        {PRODUCT_0E8F_1006, {x, y, rz, z, 1, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0}},
        {PRODUCT_PS3, {x, y, z, rz, 1, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {PRODUCT_XBOX360, {x, y, rx, ry, 1, 0, 1, 0, 1, 0, 1, 0, z, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        char what[16];
        std::snprintf(what, sizeof(what), "%08x", c.productId);
        ExpectInputs(Joystick(state, c.productId), c.expected, what);
    }
}

TEST(CtrlLayoutTest, XboxTriggerAxisSplitsAboveAndBelowCentre) {
    struct Case {
        LONG z;
        float above;
        float below;
    };
    const Case cases[] = {{32768, 0, 0}, {65535, 1, 0}, {0, 0, 1}, {16384, 0, -Axis(16384)}};
    for (const Case& c : cases) {
        DIJOYSTATE2 state = RestingJoystick();
        state.lZ = c.z;
        const DevInfo record = Joystick(state, PRODUCT_XBOX360);
        EXPECT_FLOAT_EQ(record.value[12], c.above) << c.z;
        EXPECT_FLOAT_EQ(record.value[13], c.below) << c.z;
    }
}

TEST(CtrlLayoutTest, HatSetsOneOrTwoDirections) {
    struct Case {
        DWORD pov;
        float right, left, up, down;
    };
    const Case cases[] = {
        {0, 0, 0, 1, 0},          {4500, 1, 0, 1, 0},       {9000, 1, 0, 0, 0},  {13500, 1, 0, 0, 1},
        {18000, 0, 0, 0, 1},      {22500, 0, 1, 0, 1},      {27000, 0, 1, 0, 0}, {31500, 0, 1, 1, 0},
        {0xFFFFFFFF, 0, 0, 0, 0}, {0x0000FFFF, 0, 0, 0, 0}, {4999, 1, 0, 1, 0},  {31999, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        DIJOYSTATE2 state = RestingJoystick();
        state.rgdwPOV[0] = c.pov;
        const DevInfo record = Joystick(state, PRODUCT_0925_8888);
        EXPECT_EQ(record.value[4], c.right) << c.pov;
        EXPECT_EQ(record.value[5], c.left) << c.pov;
        EXPECT_EQ(record.value[6], c.up) << c.pov;
        EXPECT_EQ(record.value[7], c.down) << c.pov;
        EXPECT_EQ(Joystick(state, 0x12345678).value[6], 0.0f) << "an unknown controller's hat is not read";
    }
}
