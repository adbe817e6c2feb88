// Pads over the input layer's virtual controllers, read through the scene core's frames.

#include "SceneEngineFixture.h"

#include "core/RhCore.h"
#include "pad/RhPad.h"

#include "dinput8/VirtualPads.h"

#include <vector>

namespace {

// Generic controllers put their buttons from input 8 on, and read Rz (the sixth axis) as input 3.
constexpr int kFirstButtonInput = 8;
// Six axes are needed for Rz to exist, as its index is 5.
constexpr int kAxes = 6;
constexpr int kRzAxis = 5;

// Owns what a test plugs in and creates: mControllers keeps the virtual controllers in the order
// they were attached, and mPads the pads that are still owed one Release. A test calls Start
// first, changes a controller, then calls Frame so that the pads read the change.
class RhPadTest : public SceneEngineTest {
protected:
    // Starts the engine, plugs the controllers in and reopens input so that it sees them.
    void Start(const int inControllers) {
        ASSERT_TRUE(rh::core::Init(false));
        for (int i = 0; i < inControllers; ++i) {
            // The second value differs for each controller: 0x0100 for the first, 0x0101 for the
            // next.
            const int pad = dinput8::AttachVirtualPad({0x1234, WORD(0x0100 + i), kAxes, 8, 0, "pad"});
            ASSERT_GE(pad, 0);
            mControllers.push_back(pad);
        }
        rh::pad::Reopen();
        Frame();
    }
    void TearDown() override {
        // Each entry gets exactly one Release, before the base teardown. A test that gives up a
        // pad itself must take it out of mPads first.
        for (RhPad* const pad : mPads) {
            pad->Release();
        }
        SceneEngineTest::TearDown();
    }
    static void Frame() { ASSERT_TRUE(rh::core::Update()); }
    // Null is passed on without being recorded, so tests can also use this to check that no
    // controller is left.
    RhPad* Create() {
        RhPad* const pad = RhPad::Create();
        if (pad != nullptr) {
            mPads.push_back(pad);
        }
        return pad;
    }
    // Expects -1 to 1 and cuts off the fraction: 0.45 gives 14745, 1 gives 32767.
    static short AxisValue(const float inValue) { return short(inValue * 32767.0f); }

    std::vector<int> mControllers;
    std::vector<RhPad*> mPads;
};

} // namespace

TEST_F(RhPadTest, AButtonHeldIsPressedOnceAndReleasedOnce) {
    Start(1);
    RhPad* const pad = Create();
    ASSERT_NE(pad, nullptr);
    // Button 2 is read as input 10.
    const int input = kFirstButtonInput + 2;
    struct Step {
        bool down;
        bool isDown;
        bool pressed;
        bool released;
    };
    // Pressed and released compare a frame with the one before, so each is true for a single
    // frame: pressed in the first step, released in the third.
    const Step steps[] = {
        {true, true, true, false},
        {true, true, false, false},
        {false, false, false, true},
        {false, false, false, false},
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(dinput8::SetVirtualPadButton(mControllers[0], 2, step.down));
        Frame();
        EXPECT_EQ(pad->IsDown(input), step.isDown);
        EXPECT_EQ(pad->IsPressed(input), step.pressed);
        EXPECT_EQ(pad->IsReleased(input), step.released);
        EXPECT_EQ(pad->IsDown(input + 32), step.isDown) << "bits are taken modulo 32";
    }
}

TEST_F(RhPadTest, AButtonHeldAtCreationIsNotAPress) {
    Start(1);
    ASSERT_TRUE(dinput8::SetVirtualPadButton(mControllers[0], 0, true));
    // This frame reads the button as down before the pad exists, so the pad starts from the held
    // state and sees no change.
    Frame();
    RhPad* const pad = Create();
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->IsDown(kFirstButtonInput));
    EXPECT_EQ(pad->GetPressed(), 0u);
}

TEST_F(RhPadTest, PadsClaimControllersInSlotOrderUntilNoneIsLeft) {
    Start(2);
    RhPad* const first = Create();
    RhPad* const second = Create();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Numbers start at 2 for these controllers, so GetCtrlNo is not an index into mControllers.
    EXPECT_EQ(first->GetCtrlNo(), 2);
    EXPECT_EQ(second->GetCtrlNo(), 3);
    EXPECT_EQ(Create(), nullptr);
    // A released pad frees its controller for the next one.
    mPads.erase(mPads.begin());
    // The entry has already left mPads, so TearDown does not release this pad a second time.
    first->Release();
    RhPad* const third = Create();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetCtrlNo(), 2);
}

TEST_F(RhPadTest, APadKeepsItsControllerUntilItsLastReference) {
    Start(1);
    // Made without the fixture's Create, because the test drops both references itself and
    // TearDown must not release the pad again.
    RhPad* const pad = RhPad::Create();
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->GetRefCount(), 1u);
    EXPECT_EQ(pad->AddRef(), 2u);
    EXPECT_EQ(pad->Release(), 1u);
    EXPECT_EQ(pad->GetCtrlNo(), 2);
    EXPECT_EQ(Create(), nullptr) << "the controller is still claimed";
    // The count reaches 0 here, so the pad must not be used after this line.
    EXPECT_EQ(pad->Release(), 0u);
    ASSERT_NE(Create(), nullptr) << "the last release freed the controller";
}

TEST_F(RhPadTest, WithoutControllersThereIsNoPad) {
    Start(0);
    EXPECT_EQ(Create(), nullptr);
}

TEST_F(RhPadTest, SticksPassThroughTheDeadZone) {
    Start(1);
    RhPad* const pad = Create();
    ASSERT_NE(pad, nullptr);
    struct Case {
        float axis;
        float expected;
    };
    // Small values become 0, large ones reach the full 1 or -1, and those between are rescaled:
    // 0.45 reads as 0.5.
    const Case cases[] = {{0.05f, 0.0f}, {0.45f, 0.5f}, {-0.9f, -1.0f}, {0.0f, 0.0f}};
    for (const Case& test : cases) {
        ASSERT_TRUE(dinput8::SetVirtualPadAxis(mControllers[0], 0, AxisValue(test.axis)));
        // Rz gets the opposite sign, so a stick that read the wrong axis would fail on the sign.
        // The right stick's y keeps the sign of Rz.
        ASSERT_TRUE(dinput8::SetVirtualPadAxis(mControllers[0], kRzAxis, AxisValue(-test.axis)));
        Frame();
        // The tolerance covers the fraction lost in AxisValue.
        EXPECT_NEAR(pad->GetLeftStick().x, test.expected, 1e-3f) << test.axis;
        EXPECT_NEAR(pad->GetRightStick().y, -test.expected, 1e-3f) << test.axis;
        // Input 0 follows the first axis as if it were a button: down in either direction, up
        // inside the dead zone.
        EXPECT_EQ(pad->IsDown(0), test.expected != 0.0f) << test.axis;
        EXPECT_EQ(pad->GetLeftStick().y, 0.0f);
    }
}

TEST_F(RhPadTest, ALostControllerDetachesThePadForGood) {
    Start(1);
    RhPad* const pad = Create();
    ASSERT_NE(pad, nullptr);
    ASSERT_TRUE(dinput8::SetVirtualPadAxis(mControllers[0], 0, AxisValue(1.0f)));
    Frame();
    EXPECT_FLOAT_EQ(pad->GetLeftStick().x, 1.0f);
    // The pad object outlives its controller: from the next frame its sticks and buttons read 0
    // and its number is -1.
    ASSERT_TRUE(dinput8::DetachVirtualPad(mControllers[0]));
    Frame();
    EXPECT_EQ(pad->GetLeftStick().x, 0.0f);
    EXPECT_EQ(pad->GetLeftStick().y, 0.0f);
    EXPECT_EQ(pad->GetCtrlNo(), -1);
    EXPECT_EQ(pad->GetButtons(), 0u);
    EXPECT_FALSE(pad->SetVibration(1.0f, 1.0f));

    // A controller plugged in later is not taken over by the old pad.
    const int again = dinput8::AttachVirtualPad({0x1234, 0x0100, kAxes, 8, 0, "pad"});
    // The new controller has the same description as the lost one, so likeness alone must not
    // bring the old pad back.
    ASSERT_GE(again, 0);
    rh::pad::Reopen();
    Frame();
    EXPECT_EQ(pad->GetCtrlNo(), -1);
    RhPad* const fresh = Create();
    ASSERT_NE(fresh, nullptr);
    // The detached pad still exists but no longer claims number 2.
    EXPECT_EQ(fresh->GetCtrlNo(), 2);
}

TEST_F(RhPadTest, ShutdownDetachesEveryPadAndFreesTheirControllers) {
    Start(2);
    RhPad* const first = Create();
    RhPad* const second = Create();
    ASSERT_NE(second, nullptr);
    // Shutdown detaches the pads without using up the test's references, so both can still be read
    // here and are released in TearDown.
    rh::pad::Shutdown();
    EXPECT_EQ(first->GetCtrlNo(), -1);
    EXPECT_EQ(second->GetCtrlNo(), -1);
    rh::pad::Init();
    RhPad* const fresh = Create();
    ASSERT_NE(fresh, nullptr);
    // Number 2 is free again although the first two pads are still alive.
    EXPECT_EQ(fresh->GetCtrlNo(), 2);
}

TEST_F(RhPadTest, DirectionPadsFollowTheirButtons) {
    Start(1);
    RhPad* const pad = Create();
    ASSERT_NE(pad, nullptr);
    // Generic controllers have no hat layout: inputs 8 and up are buttons 0 and up, so the second
    // direction pad reads buttons 0 to 3 (inputs 8 to 11).
    struct Case {
        int button;
        float x;
        float y;
    };
    // Buttons 1 and 3 give x of 1 and -1, buttons 2 and 0 give y of 1 and -1.
    const Case cases[] = {{1, 1.0f, 0.0f}, {3, -1.0f, 0.0f}, {2, 0.0f, 1.0f}, {0, 0.0f, -1.0f}};
    for (const Case& test : cases) {
        ASSERT_TRUE(dinput8::SetVirtualPadButton(mControllers[0], test.button, true));
        Frame();
        EXPECT_EQ(pad->GetDirPad2().x, test.x) << test.button;
        EXPECT_EQ(pad->GetDirPad2().y, test.y) << test.button;
        // The first direction pad must not react to these buttons.
        EXPECT_EQ(pad->GetDirPad().x, 0.0f);
        // Without this the button would still be down in the next case and two directions would
        // mix. The next case's Frame reads this release together with the new press.
        ASSERT_TRUE(dinput8::SetVirtualPadButton(mControllers[0], test.button, false));
    }
}
