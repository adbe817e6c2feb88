// The frame interface's start, update and end over the real engine.

#include "SceneEngineFixture.h"

#include "world/RhFrameInterface.h"
#include "world/RhFrameState.h"

#include "d3d9/TestHooks.h"
#include "objects/TsFrameClear.h"
#include "testing/ReportCapture.h"
#include "win32/WindowTestHooks.h"

namespace {

// Runs the frame interface from start to end over the real engine and checks the state it shares
// through rh::frame::State(). A successful Init starts the engine services and makes the clear
// object, Update reports whether to go on, and Shutdown drops the clear object. TearDown calls
// Shutdown before the base teardown, whatever the test did, so Shutdown has to bear a second call
// and a call after a failed Init.
class RhFrameInterfaceTest : public SceneEngineTest {
protected:
    void TearDown() override {
        rh::frame::Shutdown();
        SceneEngineTest::TearDown();
    }
};

} // namespace

TEST_F(RhFrameInterfaceTest, InitStartsTheEngineAndMakesTheClearObject) {
    ASSERT_TRUE(rh::frame::Init());
    // The profiling link is optional: a test running beside this one may hold its port.
    const Services running = Running();
    EXPECT_EQ(Describe(running), Describe({true, true, true, true, running.profiler}));
    ASSERT_NE(rh::frame::State().mFrameClear, nullptr);
    // A count of 1 means that the frame state holds the sole reference.
    EXPECT_EQ(rh::frame::State().mFrameClear->GetRefCount(), 1u);
    EXPECT_TRUE(rh::frame::Update());
    ASSERT_TRUE(win32::InjectQuitRequest());
    EXPECT_FALSE(rh::frame::Update());
    rh::frame::Shutdown();
    EXPECT_EQ(rh::frame::State().mFrameClear, nullptr);
}

TEST_F(RhFrameInterfaceTest, AFailedEngineStartMakesNothing) {
    tstest::ReportCapture capture;
    // The failure has to be set before Init, since the device is created during the start.
    d3d9::InjectFailure(d3d9::Call::CreateDevice, D3DERR_NOTAVAILABLE);
    EXPECT_FALSE(rh::frame::Init());
    EXPECT_EQ(rh::frame::State().mFrameClear, nullptr);
    EXPECT_EQ(Describe(Running()), Describe({false, false, false, false, false}));
}

TEST_F(RhFrameInterfaceTest, ClearColourIsPackedRedFirst) {
    EXPECT_EQ(rh::frame::State().clearColor, 0u);
    struct Case {
        std::uint32_t red, green, blue, packed;
    };
    // Red takes the top byte, then green, then blue, and the low byte stays 0: 0x12, 0x34, 0x56
    // give 0x12345600. The last case leaves the colour at 0, the value the first check expects.
    const Case cases[] = {{0xFF, 0, 0, 0xFF000000u}, {0x12, 0x34, 0x56, 0x12345600u}, {0, 0, 0, 0}};
    for (const Case& test : cases) {
        rh::frame::SetClearColor(test.red, test.green, test.blue);
        EXPECT_EQ(rh::frame::State().clearColor, test.packed);
    }
}
