/*
 * Drives a mouse device with injected motion, injected buttons and raw SDL events, then checks
 * what GetDeviceState returns. A read is not passive: it takes the motion gathered so far, so the
 * order of injections and reads is part of what is tested. Input from before the acquisition must
 * not show. Property calls are checked before acquiring, because an acquired device refuses them.
 */
#include "InputFixture.h"

#include "dinput8/DeviceStates.h"
#include "dinput8/DirectInputResults.h"
#include "dinput8/TestHooks.h"

#include <SDL.h>

#include <gtest/gtest.h>

namespace {

using MouseTest = InputFixture;

// A failed call is recorded with EXPECT, since a fatal assertion cannot be used in a function that
// returns a value; the test then goes on with whatever the state holds.
DIMOUSESTATE2 Read(IDirectInputDevice8A* const mouse) {
    DIMOUSESTATE2 state{};
    EXPECT_EQ(mouse->GetDeviceState(sizeof(state), &state), DI_OK);
    return state;
}

// Builds a well-formed request for the whole device, so a test can spoil a single field and know
// which one caused the refusal.
DIPROPDWORD AxisMode(const DWORD mode) {
    DIPROPDWORD property{};
    property.diph.dwSize = sizeof(DIPROPDWORD);
    property.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    property.diph.dwObj = 0;
    property.diph.dwHow = DIPH_DEVICE;
    property.dwData = mode;
    return property;
}

} // namespace

TEST_F(MouseTest, ReportsTheMotionSinceThePreviousRead) {
    IDirectInputDevice8A* const mouse = Make(GUID_SysMouse);
    ASSERT_NE(mouse, nullptr);
    ASSERT_TRUE(dinput8::InjectMouseMotion(50, 50));
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    DIMOUSESTATE2 state = Read(mouse);
    EXPECT_EQ(state.lX, 0) << "motion before the acquisition";
    ASSERT_TRUE(dinput8::InjectMouseMotion(3, -4));
    ASSERT_TRUE(dinput8::InjectMouseMotion(-10, 1));
    state = Read(mouse);
    // The two motions add up: 3 - 10 = -7 and -4 + 1 = -3. The next read gives zero because this
    // one used them up.
    EXPECT_EQ(state.lX, -7);
    EXPECT_EQ(state.lY, -3);
    EXPECT_EQ(state.lZ, 0);
    state = Read(mouse);
    EXPECT_EQ(state.lX, 0);
    EXPECT_EQ(state.lY, 0);
}

TEST_F(MouseTest, ButtonsInDirectInputOrder) {
    IDirectInputDevice8A* const mouse = Make(GUID_SysMouse);
    ASSERT_NE(mouse, nullptr);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    struct Case {
        Uint8 sdlButton;
        int expected;
    };
    // SDL numbers the middle button 2 and the right one 3, while DirectInput puts right at index 1
    // and middle at 2, so subtracting one would swap them. Button 8 lands in the last of the eight
    // slots.
    const Case cases[] = {{SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2},
                          {SDL_BUTTON_X1, 3},   {SDL_BUTTON_X2, 4},    {8, 7}};
    for (const Case& c : cases) {
        SDL_Event event{};
        event.button.type = SDL_MOUSEBUTTONDOWN;
        event.button.state = SDL_PRESSED;
        event.button.button = c.sdlButton;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        DIMOUSESTATE2 state = Read(mouse);
        for (int button = 0; button < 8; ++button) {
            EXPECT_EQ(state.rgbButtons[button], button == c.expected ? 0x80 : 0) << int{c.sdlButton} << " " << button;
        }
        event.button.type = SDL_MOUSEBUTTONUP;
        event.button.state = SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        state = Read(mouse);
        EXPECT_EQ(state.rgbButtons[c.expected], 0);
    }
    EXPECT_TRUE(dinput8::InjectMouseButton(1, true));
    EXPECT_EQ(Read(mouse).rgbButtons[1], 0x80);
    // Indices run from 0 to 7, so 8 is the first one refused.
    EXPECT_FALSE(dinput8::InjectMouseButton(8, true));
}

TEST_F(MouseTest, AxisModeIsRelative) {
    IDirectInputDevice8A* const mouse = Make(GUID_SysMouse);
    IDirectInputDevice8A* const keyboard = Make(GUID_SysKeyboard);
    ASSERT_NE(mouse, nullptr);
    ASSERT_NE(keyboard, nullptr);
    DIPROPDWORD property = AxisMode(DIPROPAXISMODE_REL);
    EXPECT_EQ(mouse->SetProperty(DIPROP_AXISMODE, &property.diph), DI_OK);
    EXPECT_EQ(keyboard->SetProperty(DIPROP_AXISMODE, &property.diph), DIERR_UNSUPPORTED);
    // Absolute mode is a known value the mouse does not offer, hence unsupported; 7 below is no
    // mode at all, hence an invalid parameter.
    property = AxisMode(DIPROPAXISMODE_ABS);
    EXPECT_EQ(mouse->SetProperty(DIPROP_AXISMODE, &property.diph), DIERR_UNSUPPORTED);
    property = AxisMode(7);
    EXPECT_EQ(mouse->SetProperty(DIPROP_AXISMODE, &property.diph), DIERR_INVALIDPARAM);
    property = AxisMode(DIPROPAXISMODE_REL);
    property.diph.dwHow = 1;
    EXPECT_EQ(mouse->SetProperty(DIPROP_AXISMODE, &property.diph), DIERR_INVALIDPARAM);
    property = AxisMode(DIPROPAXISMODE_REL);
    property.diph.dwHeaderSize = 0;
    EXPECT_EQ(mouse->SetProperty(DIPROP_AXISMODE, &property.diph), DIERR_INVALIDPARAM);
    EXPECT_EQ(mouse->SetProperty(DIPROP_AXISMODE, nullptr), DIERR_INVALIDPARAM);
    constexpr GUID kRange = {4, 0, 0, {}};
    property = AxisMode(DIPROPAXISMODE_REL);
    EXPECT_EQ(mouse->SetProperty(kRange, &property.diph), DIERR_UNSUPPORTED);
    // Comes last: the same relative mode was accepted above, so the acquisition alone explains the
    // refusal.
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    EXPECT_EQ(mouse->SetProperty(DIPROP_AXISMODE, &property.diph), DIERR_ACQUIRED);
}

TEST_F(MouseTest, ExclusiveMouseStillReportsMotion) {
    IDirectInputDevice8A* const mouse = Make(GUID_SysMouse, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
    ASSERT_NE(mouse, nullptr);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    ASSERT_TRUE(dinput8::InjectMouseMotion(5, 6));
    const DIMOUSESTATE2 state = Read(mouse);
    EXPECT_EQ(state.lX, 5);
    EXPECT_EQ(state.lY, 6);
}

TEST_F(MouseTest, AClickBetweenTwoReadsShowsAtTheFirstAndItsReleaseAtTheNext) {
    IDirectInputDevice8A* const mouse = Make(GUID_SysMouse);
    ASSERT_NE(mouse, nullptr);
    ASSERT_TRUE(dinput8::InjectMouseButton(2, true));
    ASSERT_TRUE(dinput8::InjectMouseButton(2, false));
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    EXPECT_EQ(Read(mouse).rgbButtons[2], 0) << "a click before the acquisition";
    // One click, then two, each wholly between two reads.
    for (const int clicks : {1, 2}) {
        // Two clicks within one interval read the same as one: pressed at the first read, released
        // at the second. Holding the release back keeps a click shorter than the reading interval
        // from being missed.
        for (int click = 0; click < clicks; ++click) {
            ASSERT_TRUE(dinput8::InjectMouseButton(0, true));
            ASSERT_TRUE(dinput8::InjectMouseButton(0, false));
        }
        const DIMOUSESTATE2 first = Read(mouse);
        EXPECT_EQ(first.rgbButtons[0], 0x80) << clicks;
        EXPECT_EQ(first.rgbButtons[1], 0) << clicks;
        EXPECT_EQ(Read(mouse).rgbButtons[0], 0) << clicks;
    }
}
