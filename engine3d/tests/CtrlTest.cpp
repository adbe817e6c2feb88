/*
 * Drives the input layer through injected key, mouse and virtual pad events and checks what its
 * queries answer. A test opens input, injects events, steps the devices with tscore_Ctrl_Update
 * and then reads a slot, either as the record of the last update or, for keyboard and mouse, as
 * what has gathered since the previous query. The keyboard sits in slot 0, the mouse in slot 1 and
 * controllers from slot 2 on. Controllers are found when input is opened, so a pad must be plugged
 * in before Open. A callback can take the devices' place in filling the records.
 */
#include "CtrlFixture.h"

#include "core/TsCore_Param.h"
#include "dinput8/DirectInput8.h"
#include "dinput8/DirectInputResults.h"
#include "dinput8/KeyCodes.h"
#include "dinput8/TestHooks.h"
#include "dinput8/VirtualPads.h"
#include "win32/Rect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace ts::ctrl;

namespace {

// Lists the slots in rising order and leaves out those without a record, so a device that dropped
// out shows as a gap, as in {0, 1, 3}.
std::vector<int> PresentSlots() {
    std::vector<int> slots;
    for (int slot = 0; slot < GetMaxDevices(); ++slot) {
        if (GetDevInfo(slot) != nullptr) {
            slots.push_back(slot);
        }
    }
    return slots;
}

// Appends its calls to one string, so a single comparison checks their order and their number.
// Fill accepts slot 0 alone; the false it gives for slot 1 must not make the mouse vanish.
class RecordingCallback final : public Callback {
public:
    void Opened() override { mCalls += "opened "; }
    bool Fill(DevInfo& record, const int slot, const DeviceKind kind, Device& device) override {
        mCalls += "fill" + std::to_string(slot) + " ";
        EXPECT_EQ(record.kind, kind);
        // Compared by address: the callback gets the stored device record itself, not a copy.
        EXPECT_EQ(&device, GetDeviceRecord(slot));
        if (slot != 0) {
            return false;
        }
        record.value[23] = 0.5f;
        return true;
    }
    void Release() override { mCalls += "release "; }

    std::string mCalls;
};

} // namespace

TEST_F(CtrlTest, KeyboardAndMouseFollowTheirEvents) {
    Open();
    tscore_Ctrl_Update();
    ASSERT_TRUE(dinput8::InjectKey(DIK_LEFT, true));
    ASSERT_TRUE(dinput8::InjectKey(DIK_RIGHT, true));
    ASSERT_TRUE(dinput8::InjectKey(DIK_ESCAPE, true));
    ASSERT_TRUE(dinput8::InjectMouseMotion(5, -3));
    ASSERT_TRUE(dinput8::InjectMouseButton(2, true));
    tscore_Ctrl_Update();
    EXPECT_EQ(PresentSlots(), (std::vector<int>{0, 1}));

    const DevInfo* const keyboard = GetDevInfo(0);
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->kind, KIND_KEYBOARD);
    // With both arrows held the axis in value 0 rests at 0, while values 4 and 5 still show the
    // two keys separately.
    EXPECT_EQ(keyboard->value[0], 0.0f);
    EXPECT_EQ(keyboard->value[4], 1.0f);
    EXPECT_EQ(keyboard->value[5], 1.0f);
    EXPECT_EQ(keyboard->value[10], 1.0f);
    std::uint32_t keys[8];
    ASSERT_TRUE(GetKeyboard(0, keys));
    // The 256 key codes are packed into eight words: code / 32 picks the word and code % 32 the
    // bit. DIK_LEFT is 203, so word 6, bit 11; DIK_RIGHT is 205, so word 6, bit 13.
    const std::uint32_t expected[8] = {
        1u << DIK_ESCAPE, 0, 0, 0, 0, 0, (1u << (DIK_LEFT % 32)) | (1u << (DIK_RIGHT % 32)), 0};
    for (int word = 0; word < 8; ++word) {
        EXPECT_EQ(keys[word], expected[word]) << word;
    }
    // Without a buffer the call just tells whether the slot holds a keyboard; the mouse in slot 1
    // is refused even with one.
    EXPECT_TRUE(GetKeyboard(0, nullptr));
    EXPECT_FALSE(GetKeyboard(1, keys));

    const DevInfo* const mouse = GetDevInfo(1);
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(mouse->kind, KIND_MOUSE);
    EXPECT_EQ(mouse->value[0], 5.0f);
    EXPECT_EQ(mouse->value[1], -3.0f);
    EXPECT_EQ(mouse->value[10], 1.0f);
    // No event comes in before this update. Motion is relative and falls back to 0, but a button
    // is a level and stays 1 until its release is reported.
    tscore_Ctrl_Update();
    EXPECT_EQ(GetDevInfo(1)->value[0], 0.0f) << "motion counts once";
    EXPECT_EQ(GetDevInfo(1)->value[10], 1.0f);
}

TEST_F(CtrlTest, MouseStateNeedsTheCursorOverTheClientArea) {
    Open();
    tscore_Ctrl_Update();
    ASSERT_TRUE(dinput8::InjectMouseMotion(4, 9));
    ASSERT_TRUE(dinput8::InjectMouseButton(0, true));
    ASSERT_TRUE(dinput8::InjectMouseButton(7, true));
    tscore_Ctrl_Update();

    // Screen point (150, 130) must answer as (50, 30), which puts the client area's corner at
    // screen (100, 100). The x of 99 further down is therefore one pixel outside.
    PointAt(150, 130);
    MouseState state;
    ASSERT_TRUE(GetMouse(1, &state));
    EXPECT_EQ(state.x, 50);
    EXPECT_EQ(state.y, 30);
    EXPECT_EQ(state.dx, 4);
    EXPECT_EQ(state.dy, 9);
    // Bit n stands for button n: buttons 0 and 7 give 0x01 | 0x80.
    EXPECT_EQ(state.buttons, 0x81u);

    const MouseState zero{};
    // Buttons 0 and 7 are still held here, so the zeroes come from the pointer's position and not
    // from a lack of input. The call still returns true, because the mouse is present.
    for (const POINT outside : {POINT{99, 130}, POINT{420, 130}, POINT{150, 340}, POINT{-1000, -1000}}) {
        PointAt(outside.x, outside.y);
        ASSERT_TRUE(GetMouse(1, &state));
        EXPECT_EQ(std::memcmp(&state, &zero, sizeof(state)), 0) << outside.x << "," << outside.y;
    }
    EXPECT_TRUE(GetMouse(1, nullptr));
    EXPECT_FALSE(GetMouse(0, &state));
    EXPECT_FALSE(GetMouse(2, &state));
    EXPECT_FALSE(GetMouse(-1, &state));
    Close();
    EXPECT_FALSE(GetMouse(1, &state));
}

// The engine steps the devices more often than a frame asks for the mouse (loads and sound updates
// step it inside a frame): a query tells what the mouse did since the previous one.
TEST_F(CtrlTest, GetMouseTellsWhatTheMouseDidSinceThePreviousQuery) {
    Open();
    tscore_Ctrl_Update();
    PointAt(150, 130);
    MouseState state;
    // This query opens the span that the next one reports on; whatever had gathered before it is
    // taken away here.
    ASSERT_TRUE(GetMouse(1, &state));

    // A quick click of button 0 and a press of button 1, with motion, over two updates.
    ASSERT_TRUE(dinput8::InjectMouseMotion(4, 1));
    ASSERT_TRUE(dinput8::InjectMouseButton(0, true));
    // Press and release both arrive before one update, so the button is already up when the
    // devices are stepped. Looking at its level alone would lose the click.
    ASSERT_TRUE(dinput8::InjectMouseButton(0, false));
    tscore_Ctrl_Update();
    ASSERT_TRUE(dinput8::InjectMouseMotion(2, -3));
    ASSERT_TRUE(dinput8::InjectMouseButton(1, true));
    tscore_Ctrl_Update();
    // An update without events must neither add to what has gathered nor drop it.
    tscore_Ctrl_Update();
    EXPECT_TRUE(GetMouse(1, nullptr)) << "a presence check takes nothing";
    ASSERT_TRUE(GetMouse(1, &state));
    // Motion adds up over the updates, 4 + 2 and 1 - 3, and the button bits are joined, 0x1 for
    // the click and 0x2 for the press.
    EXPECT_EQ(state.dx, 6);
    EXPECT_EQ(state.dy, -2);
    EXPECT_EQ(state.buttons, 0x3u);

    ASSERT_TRUE(GetMouse(1, &state));
    EXPECT_EQ(state.dx, 0) << "asked again before an update";
    EXPECT_EQ(state.buttons, 0x2u) << "the held button only";

    // Taken with the pointer outside the window, the state is not told again.
    ASSERT_TRUE(dinput8::InjectMouseButton(1, false));
    ASSERT_TRUE(dinput8::InjectMouseButton(0, true));
    ASSERT_TRUE(dinput8::InjectMouseButton(0, false));
    ASSERT_TRUE(dinput8::InjectMouseMotion(5, 5));
    tscore_Ctrl_Update();
    PointAt(-1000, -1000);
    ASSERT_TRUE(GetMouse(1, &state));
    PointAt(150, 130);
    tscore_Ctrl_Update();
    // The motion of (5, 5) and the click of button 0 were used up by the query made outside the
    // window, and button 1 has been let go, so nothing is left to tell.
    ASSERT_TRUE(GetMouse(1, &state));
    EXPECT_EQ(state.dx, 0);
    EXPECT_EQ(state.buttons, 0u);
}

// As for the mouse: a key pressed and let go between two queries, over several updates, is told.
TEST_F(CtrlTest, GetKeyboardTellsTheKeysDownSinceThePreviousQuery) {
    Open();
    tscore_Ctrl_Update();
    std::uint32_t keys[8];
    ASSERT_TRUE(GetKeyboard(0, keys));

    ASSERT_TRUE(dinput8::InjectKey(DIK_ESCAPE, true));
    ASSERT_TRUE(dinput8::InjectKey(DIK_LEFT, true));
    tscore_Ctrl_Update();
    ASSERT_TRUE(dinput8::InjectKey(DIK_ESCAPE, false));
    // Escape is up again by this update, so its bit has to be carried over from the update before.
    tscore_Ctrl_Update();
    EXPECT_TRUE(GetKeyboard(0, nullptr)) << "a presence check takes nothing";
    ASSERT_TRUE(GetKeyboard(0, keys));
    const std::uint32_t left = 1u << (DIK_LEFT % 32);
    EXPECT_EQ(keys[0], 1u << DIK_ESCAPE);
    EXPECT_EQ(keys[6], left);

    ASSERT_TRUE(GetKeyboard(0, keys));
    EXPECT_EQ(keys[0], 0u) << "asked again before an update";
    EXPECT_EQ(keys[6], left) << "the held key only";

    // Reopened input starts afresh.
    ASSERT_TRUE(dinput8::InjectKey(DIK_LEFT, false));
    tscore_Ctrl_Update();
    Close();
    Open();
    tscore_Ctrl_Update();
    // Left was held at the last query before Close, and its release was not followed by another. A
    // bit kept across Close and Open would show up here.
    ASSERT_TRUE(GetKeyboard(0, keys));
    EXPECT_EQ(keys[6], 0u);
    Close();
}

// Losing the focus empties the controller's slot as well as those of keyboard and mouse, and it
// stays so over repeated updates. Regaining it brings the devices back in their old slots without
// reopening input.
TEST_F(CtrlTest, DevicesWithoutTheFocusAreAbsent) {
    const int pad = Plug(0x045E, 0x028E);
    Open();
    tscore_Ctrl_Update();
    EXPECT_EQ(PresentSlots(), (std::vector<int>{0, 1, 2})) << "no focus reported yet";
    Focus(false);
    tscore_Ctrl_Update();
    EXPECT_TRUE(PresentSlots().empty());
    tscore_Ctrl_Update();
    EXPECT_TRUE(PresentSlots().empty());
    Focus(true);
    tscore_Ctrl_Update();
    EXPECT_EQ(PresentSlots(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(dinput8::DetachVirtualPad(pad));
}

TEST_F(CtrlTest, BackgroundCooperationKeepsDevicesWithoutTheFocus) {
    // DISCL_BACKGROUND lets a DirectInput device stay acquired while its window is inactive, so
    // the loss of focus that empties the slots in the test above must change nothing here. The
    // level is set ahead of Open so that the devices are opened with it.
    ts::core::SetUInt32Param(ts::core::PR_INPUT_COOPERATION, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
    Open();
    Focus(false);
    tscore_Ctrl_Update();
    EXPECT_EQ(PresentSlots(), (std::vector<int>{0, 1}));
}

TEST_F(CtrlTest, ControllersAreReadThroughTheirOwnLayout) {
    struct Case {
        WORD vendor;
        WORD product;
        int button9Input; // where button 9 shows
        int zInput;       // where the Z axis pushed to its maximum shows as 1
    };
    // The first entry shows button 9 at 8 + 9 = 17; other vendor and product pairs move it to 16,
    // 18 or 19. In the last entry the Z axis lands at 12, among the inputs that the loop below
    // expects to be 0, which is why that loop skips zInput.
    const Case cases[] = {
        {0x1234, 0x5678, 17, 2}, {0x0925, 0x8888, 16, 2}, {0x0B43, 0x0003, 17, 3},  {0x6666, 0x0667, 17, 2},
        {0x0E8F, 0x1006, 18, 3}, {0x054C, 0x0268, 18, 2}, {0x045E, 0x028E, 19, 12},
    };
    for (const Case& c : cases) {
        const int pad = Plug(c.vendor, c.product);
        ASSERT_TRUE(dinput8::SetVirtualPadButton(pad, 9, true));
        ASSERT_TRUE(dinput8::SetVirtualPadAxis(pad, 2, 32767));
        // DirectInput gives hat angles in hundredths of a degree clockwise from up, so 9000 is a
        // push to the right. It shows at value 4, the same place as the keyboard's right arrow.
        ASSERT_TRUE(dinput8::SetVirtualPadHat(pad, 0, 9000));
    }
    Open();
    tscore_Ctrl_Update();
    for (int i = 0; i < 7; ++i) {
        const Case& c = cases[i];
        const DevInfo* const record = GetDevInfo(2 + i);
        ASSERT_NE(record, nullptr) << i;
        EXPECT_EQ(record->kind, KIND_JOYSTICK);
        // Data1 holds the product in its high word and the vendor in its low word: vendor 0x045E
        // with product 0x028E reads 0x028E045E.
        EXPECT_EQ(GetDeviceRecord(2 + i)->inst.guidProduct.Data1, c.vendor | std::uint32_t{c.product} << 16);
        for (int input = 8; input < INPUT_COUNT; ++input) {
            if (input != c.zInput) {
                // The other inputs are checked for 0 too, so a layout that lights a second input
                // by mistake is caught.
                EXPECT_EQ(record->value[input], input == c.button9Input ? 1.0f : 0.0f) << i << " input " << input;
            }
        }
        EXPECT_FLOAT_EQ(record->value[c.zInput], 1.0f) << i;
        // The hat is pushed on each of the seven pads, but just these four layouts pass it on; the
        // others must leave value 4 at 0.
        const bool readsHat = i == 1 || i == 4 || i == 5 || i == 6;
        EXPECT_EQ(record->value[4], readsHat ? 1.0f : 0.0f) << i;
        EXPECT_EQ(record->value[0], 0.0f) << i;
    }
}

// Sixteen controllers fill slots 2 to 17. Slot 17 holds the pad with product 15, since slots
// follow the order of plugging, and the pad with product 16 gets no record although GetMaxDevices
// answers 32.
TEST_F(CtrlTest, SeventeenthControllerIsIgnored) {
    for (int i = 0; i < 17; ++i) {
        Plug(0x1234, static_cast<WORD>(i));
    }
    Open();
    tscore_Ctrl_Update();
    std::vector<int> expected;
    for (int slot = 0; slot < 18; ++slot) {
        expected.push_back(slot);
    }
    EXPECT_EQ(PresentSlots(), expected);
    EXPECT_EQ(GetDeviceRecord(17)->inst.guidProduct.Data1, 15u << 16 | 0x1234);
    EXPECT_EQ(GetDeviceRecord(18), nullptr);
}

TEST_F(CtrlTest, UnpluggedControllerDropsOutUntilInputIsReopened) {
    const int first = Plug(0x045E, 0x028E);
    const int second = Plug(0x054C, 0x0268);
    Open();
    tscore_Ctrl_Update();
    EXPECT_EQ(PresentSlots(), (std::vector<int>{0, 1, 2, 3}));

    ASSERT_TRUE(dinput8::DetachVirtualPad(first));
    tscore_Ctrl_Update();
    tscore_Ctrl_Update();
    // The second controller keeps slot 3; slots do not close up while input stays open.
    EXPECT_EQ(PresentSlots(), (std::vector<int>{0, 1, 3}));

    Plug(0x045E, 0x028E);
    tscore_Ctrl_Update();
    EXPECT_EQ(PresentSlots(), (std::vector<int>{0, 1, 3})) << "not seen before input is reopened";

    Close();
    Open();
    tscore_Ctrl_Update();
    EXPECT_EQ(PresentSlots(), (std::vector<int>{0, 1, 2, 3}));
    // Reopening numbers the controllers afresh: the one that stayed plugged in moves from slot 3
    // to slot 2, and the newly plugged one follows it.
    EXPECT_EQ(GetDeviceRecord(2)->inst.guidProduct.Data1, 0x0268054Cu);
    EXPECT_EQ(GetDeviceRecord(3)->inst.guidProduct.Data1, 0x028E045Eu);
    EXPECT_TRUE(dinput8::DetachVirtualPad(second));
}

TEST_F(CtrlTest, ClosedInputAnswersNothing) {
    tscore_Ctrl_Update();
    EXPECT_TRUE(PresentSlots().empty());
    Open();
    tscore_Ctrl_Update();
    // A copy, because GetDevInfo answers null once input is closed and the record is looked at
    // again after that.
    const DevInfo record = *GetDevInfo(0);
    Close();
    Close();
    EXPECT_TRUE(PresentSlots().empty());
    tscore_Ctrl_Update();
    EXPECT_TRUE(PresentSlots().empty());
    DevInfo joystick{};
    // The value is set by hand, so the 0 that GetAnalog answers is not simply read from an empty
    // record.
    joystick.value[0] = 1.0f;
    EXPECT_EQ(joystick.GetAnalog(0, -1, -1), 0.0f);
    EXPECT_EQ(record.kind, KIND_KEYBOARD);
    // The keyboard's record outlives Close with a null device, whereas a controller's record is
    // gone altogether. Callers must check dev as well as the pointer.
    EXPECT_EQ(GetDeviceRecord(0)->dev, nullptr);
    EXPECT_EQ(GetDeviceRecord(2), nullptr);
    EXPECT_FALSE(SetVibration(2, 1.0f, 1.0f));
    EXPECT_EQ(GetMaxDevices(), 32);
}

// A second Open without a Close between them is no rescan: the device pointers stay the same, and
// the pad plugged in meanwhile gets no record.
TEST_F(CtrlTest, OpenTwiceKeepsTheSameDevices) {
    Plug(0x1234, 0x0001);
    Open();
    IDirectInputDevice8A* const keyboard = GetDeviceRecord(0)->dev;
    IDirectInputDevice8A* const pad = GetDeviceRecord(2)->dev;
    Plug(0x1234, 0x0002);
    Open();
    EXPECT_EQ(GetDeviceRecord(0)->dev, keyboard);
    EXPECT_EQ(GetDeviceRecord(2)->dev, pad);
    EXPECT_EQ(GetDeviceRecord(3), nullptr);
}

TEST_F(CtrlTest, RecordsHoldWhatTheDevicesReported) {
    Plug(0x0E8F, 0x1006);
    Open();
    const Device* const keyboard = GetDeviceRecord(0);
    const Device* const mouse = GetDeviceRecord(1);
    const Device* const pad = GetDeviceRecord(2);
    // 44 and 580 are the sizes of DIDEVCAPS and DIDEVICEINSTANCEA, which DirectInput requires in
    // dwSize before it fills them. No update has run, so the records are complete after Open.
    EXPECT_EQ(keyboard->caps.dwSize, 44u);
    EXPECT_EQ(keyboard->inst.dwSize, 580u);
    EXPECT_EQ(keyboard->inst.guidInstance, GUID_SysKeyboard);
    EXPECT_EQ(mouse->inst.guidInstance, GUID_SysMouse);
    EXPECT_EQ(pad->caps.dwAxes, 6u);
    EXPECT_EQ(pad->caps.dwButtons, 16u);
    EXPECT_EQ(pad->caps.dwPOVs, 1u);
    EXPECT_EQ(pad->inst.guidProduct.Data1, 0x10060E8Fu);
}

TEST_F(CtrlTest, CallbackIsToldOfOpenFillAndClose) {
    RecordingCallback callback;
    EXPECT_TRUE(SetCallback(&callback));
    Open();
    tscore_Ctrl_Update();
    EXPECT_EQ(callback.mCalls, "opened fill0 fill1 ");
    EXPECT_EQ(GetDevInfo(0)->value[23], 0.5f);
    EXPECT_EQ(PresentSlots(), (std::vector<int>{0, 1}));
    Close();
    EXPECT_EQ(callback.mCalls, "opened fill0 fill1 release ");
    Open();
    tscore_Ctrl_Update();
    Close();
    // The callback lasts for one opening and has to be set again before the next; a second round
    // adds nothing to the string.
    EXPECT_EQ(callback.mCalls, "opened fill0 fill1 release ") << "Close forgets the callback";
}

// The callback stands in for the devices: the key and mouse queries answer what it filled, not
// what the devices hold.
TEST_F(CtrlTest, KeyboardAndMouseQueriesAnswerWhatTheCallbackFilled) {
    class Filling final : public Callback {
    public:
        void Opened() override {}
        bool Fill(DevInfo& record, const int slot, DeviceKind, Device&) override {
            if (slot == 0) {
                record.value[10] = 1.0f; // Escape
                record.value[4] = 1.0f;  // right arrow
            } else if (slot == 1) {
                record.value[0] = 7.0f;
                record.value[1] = -2.0f;
                record.value[9] = 1.0f; // button 1
            }
            // True makes the filled record stand for the device, which both queries must then
            // follow.
            return slot <= 1;
        }
        void Release() override {}
    } callback;
    SetCallback(&callback);
    Open();
    tscore_Ctrl_Update();
    // These events differ on purpose from what Fill writes: neither Left, nor the motion of (5,
    // 5), nor button 0 may turn up in the answers.
    ASSERT_TRUE(dinput8::InjectKey(DIK_LEFT, true));
    ASSERT_TRUE(dinput8::InjectMouseMotion(5, 5));
    ASSERT_TRUE(dinput8::InjectMouseButton(0, true));
    tscore_Ctrl_Update();

    std::uint32_t keys[8];
    ASSERT_TRUE(GetKeyboard(0, keys));
    const std::uint32_t expected[8] = {1u << DIK_ESCAPE, 0, 0, 0, 0, 0, 1u << (DIK_RIGHT % 32), 0};
    for (int word = 0; word < 8; ++word) {
        EXPECT_EQ(keys[word], expected[word]) << word;
    }
    PointAt(150, 130);
    MouseState state;
    ASSERT_TRUE(GetMouse(1, &state));
    // Fill ran in two updates before this first query, so its motion counts twice: 2 * 7 = 14 and
    // 2 * -2 = -4. The button bit is joined, not added, and stays 0x2.
    EXPECT_EQ(state.dx, 14) << "the motion of both updates since input was opened";
    EXPECT_EQ(state.dy, -4);
    EXPECT_EQ(state.buttons, 0x2u);
    Close();
}

TEST_F(CtrlTest, DeviceCreationFailureLeavesDevicesOut) {
    Plug(0x1234, 0x0001);
    dinput8::SetFault(dinput8::Fault::CreateDevice, DIERR_OUTOFMEMORY);
    Open();
    // Lifting the fault before the update shows that an update does not retry a failed creation;
    // it takes a Close and another Open.
    dinput8::SetFault(dinput8::Fault::CreateDevice, S_OK);
    tscore_Ctrl_Update();
    EXPECT_TRUE(PresentSlots().empty());
    EXPECT_EQ(GetDeviceRecord(0)->dev, nullptr);
    EXPECT_EQ(GetDeviceRecord(2), nullptr);
    Close();
    Open();
    tscore_Ctrl_Update();
    EXPECT_EQ(PresentSlots(), (std::vector<int>{0, 1, 2}));
}

TEST_F(CtrlTest, InitFailsWhenTheInputSystemCannotStart) {
    // Shut first, so that the Init below has to create the interface while the fault is set.
    tscore_Ctrl_Shut();
    dinput8::SetFault(dinput8::Fault::CreateInterface, DIERR_GENERIC);
    EXPECT_FALSE(tscore_Ctrl_Init());
    dinput8::SetFault(dinput8::Fault::CreateInterface, S_OK);
    // The fault is lifted by now, yet Open does not make up for the failed Init: input can be
    // opened and stepped but has no devices.
    Open();
    tscore_Ctrl_Update();
    EXPECT_TRUE(PresentSlots().empty());
    EXPECT_EQ(GetDeviceRecord(0)->dev, nullptr);
}
