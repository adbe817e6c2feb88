#include "InputFixture.h"

#include "dinput8/DirectInputResults.h"
#include "dinput8/KeyCodes.h"
#include "dinput8/TestHooks.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using KeyboardTest = InputFixture;

std::vector<int> DownKeys(IDirectInputDevice8A* const keyboard) {
    BYTE keys[256];
    EXPECT_EQ(keyboard->GetDeviceState(sizeof(keys), keys), DI_OK);
    std::vector<int> down;
    for (int key = 0; key < 256; ++key) {
        if (keys[key] == 0x80) {
            down.push_back(key);
        } else {
            EXPECT_EQ(keys[key], 0) << key;
        }
    }
    return down;
}

} // namespace

TEST_F(KeyboardTest, NeedsItsFormatAndAnAcquisition) {
    IDirectInputDevice8A* keyboard = nullptr;
    ASSERT_EQ(mInput->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr), DI_OK);
    BYTE keys[256];
    EXPECT_EQ(keyboard->Acquire(), DIERR_INVALIDPARAM);
    EXPECT_EQ(keyboard->SetDataFormat(&c_dfDIMouse2), DIERR_INVALIDPARAM);
    EXPECT_EQ(keyboard->SetDataFormat(nullptr), DIERR_INVALIDPARAM);
    EXPECT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
    EXPECT_EQ(keyboard->GetDeviceState(sizeof(keys), keys), DIERR_NOTACQUIRED);
    EXPECT_EQ(keyboard->Poll(), DIERR_NOTACQUIRED);
    EXPECT_EQ(keyboard->Acquire(), DI_OK);
    EXPECT_EQ(keyboard->Acquire(), DI_NOEFFECT);
    EXPECT_EQ(keyboard->Poll(), DI_NOEFFECT);
    EXPECT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DIERR_ACQUIRED);
    EXPECT_EQ(keyboard->GetDeviceState(sizeof(keys) - 1, keys), DIERR_INVALIDPARAM);
    EXPECT_EQ(keyboard->GetDeviceState(sizeof(keys), nullptr), DIERR_INVALIDPARAM);
    EXPECT_EQ(keyboard->GetDeviceState(sizeof(keys), keys), DI_OK);
    keyboard->Release();
}

TEST_F(KeyboardTest, KeysReadByTheirDirectInputCodes) {
    IDirectInputDevice8A* const keyboard = Make(GUID_SysKeyboard);
    ASSERT_NE(keyboard, nullptr);
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    const BYTE keys[] = {DIK_ESCAPE, DIK_RETURN,   DIK_SPACE,       DIK_LEFT,    DIK_RIGHT,  DIK_UP,
                         DIK_DOWN,   DIK_A,        DIK_Z,           DIK_0,       DIK_F1,     DIK_F12,
                         DIK_LSHIFT, DIK_RCONTROL, DIK_NUMPADENTER, DIK_NUMPAD5, DIK_DELETE, DIK_LWIN};
    for (const BYTE key : keys) {
        ASSERT_TRUE(dinput8::InjectKey(key, true)) << int{key};
        EXPECT_EQ(DownKeys(keyboard), std::vector<int>{key});
        ASSERT_TRUE(dinput8::InjectKey(key, false));
        EXPECT_TRUE(DownKeys(keyboard).empty()) << int{key};
    }
}

TEST_F(KeyboardTest, FollowsTheEventsSdlDelivers) {
    IDirectInputDevice8A* const keyboard = Make(GUID_SysKeyboard);
    ASSERT_NE(keyboard, nullptr);
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    SDL_Event event{};
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = SDL_SCANCODE_LEFT;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    event.key.keysym.scancode = SDL_SCANCODE_RIGHT;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    event.key.keysym.scancode = SDL_SCANCODE_AUDIOPLAY;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    EXPECT_EQ(DownKeys(keyboard), (std::vector<int>{DIK_LEFT, DIK_RIGHT}));
    event.key.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    event.key.keysym.scancode = SDL_SCANCODE_LEFT;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    EXPECT_EQ(DownKeys(keyboard), std::vector<int>{DIK_RIGHT});
}

TEST_F(KeyboardTest, ATapBetweenTwoReadsShowsAtTheFirstAndItsReleaseAtTheNext) {
    IDirectInputDevice8A* const keyboard = Make(GUID_SysKeyboard);
    ASSERT_NE(keyboard, nullptr);
    ASSERT_TRUE(dinput8::InjectKey(DIK_Z, true));
    ASSERT_TRUE(dinput8::InjectKey(DIK_Z, false));
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    EXPECT_TRUE(DownKeys(keyboard).empty()) << "a tap before the acquisition";
    ASSERT_TRUE(dinput8::InjectKey(DIK_SPACE, true));
    ASSERT_TRUE(dinput8::InjectKey(DIK_SPACE, false));
    EXPECT_EQ(DownKeys(keyboard), std::vector<int>{DIK_SPACE});
    EXPECT_TRUE(DownKeys(keyboard).empty());
    // A held key's auto-repeat is no new press: its release reads at once.
    ASSERT_TRUE(dinput8::InjectKey(DIK_LEFT, true));
    EXPECT_EQ(DownKeys(keyboard), std::vector<int>{DIK_LEFT});
    ASSERT_TRUE(dinput8::InjectKey(DIK_LEFT, true));
    ASSERT_TRUE(dinput8::InjectKey(DIK_LEFT, false));
    EXPECT_TRUE(DownKeys(keyboard).empty());
}
