// The display manager's frames, sessions, chains, deferred releases and stamps.

#include "CountedInterface.h"
#include "DpyFixture.h"

#include "src/Kernel/PC/TsHrdw_Device.h"
#include "src/Managers/PC/TsDpyManager_State.h"

#include "core/TsLibC_Printf.h"
#include "kernel/TsDpyContext.h"
#include "managers/TsDpyManager.h"
#include "testing/ReportCapture.h"
#include "win32/Window.h"

#include <algorithm>
#include <cstdio>

namespace {

// Adds nothing to DpyFixture; the separate name only groups these tests under their own suite.
class DpyManagerTest : public DpyFixture {};

// Looks for a whole report equal to text, not a part of one, so an expected message has to match
// to the last space and exclamation mark.
bool Reported(const tstest::ReportCapture& capture, const std::string& text) {
    const std::vector<std::string> errors = capture.Errors();
    return std::find(errors.begin(), errors.end(), text) != errors.end();
}

} // namespace

// Draws one object three times in one session and checks that it is queued once, with three chain
// entries. The log then holds the bare name once, followed by one numbered entry for each draw.
TEST_F(DpyManagerTest, AnObjectStandsOnceInItsSessionAndChainsEveryDraw) {
    InitDisplay();
    FakeDpyObject* const obj = MakeObject("a");
    ASSERT_TRUE(DpyManager::BeginFrame());
    EXPECT_EQ(DpyManager::GetFrameNumber(), 1);
    for (int i = 1; i <= 3; ++i) {
        // A different world for each draw is what lets the log tell the chain entries apart.
        const ts::math::Matrix world = World(float(i));
        ASSERT_TRUE(DpyManager::SetWorldTR(&world));
        EXPECT_TRUE(DpyManager::Draw(obj));
    }
    EXPECT_EQ(obj->drawCount, 3);
    EXPECT_EQ(obj->frameStamp, 1);
    EXPECT_TRUE(DpyManager::IsInFrame(obj));
    ASSERT_TRUE(DpyManager::EndFrame());
    EXPECT_TRUE(DpyManager::FlushFrame(false, true));
    // The chain plays from the newest draw to the oldest, so worlds 1, 2, 3 come back as 3, 2, 1.
    EXPECT_EQ(mDraws, (std::vector<std::string>{"a", "a:3", "a:2", "a:1"}));
    // This figure counts Draw calls, not objects: three draws of one object give 3. The GetStat
    // checks in these tests all follow a flush whose second argument is true.
    EXPECT_EQ(DpyManager::GetStat(2), 3.0f);
    EXPECT_EQ(DpyManager::GetStat(1), 0.0f);
    obj->Release();
}

// Calls arrive in the order 200, 1, 3, 0, 12 and play back as 0, 1, 3, 200. Session 12 shows
// nothing of its own, because its only object already stands in session 1.
TEST_F(DpyManagerTest, SessionsPlayInOrderWhateverTheCallOrder) {
    InitDisplay();
    FakeDpyObject* const late = MakeObject("late");
    FakeDpyObject* const clear = MakeObject("clear");
    FakeDpyObject* const scene = MakeObject("scene");
    FakeDpyObject* const twice = MakeObject("twice");
    ASSERT_TRUE(DpyManager::BeginFrame());
    const ts::math::Matrix one = World(1.0f);
    const ts::math::Matrix two = World(2.0f);
    // No world has been set yet in this frame, which is why "late" is logged with 0 although it
    // plays last.
    DpyManager::SetSession(200);
    DpyManager::Draw(late);
    DpyManager::SetSession(1);
    DpyManager::SetWorldTR(&one);
    DpyManager::Draw(twice);
    // Changing the session leaves the world alone: "scene" and "clear" set none of their own and
    // are both logged with the 1 set before "twice".
    DpyManager::SetSession(3);
    DpyManager::Draw(scene);
    DpyManager::SetSession(0);
    DpyManager::Draw(clear);
    DpyManager::SetSession(12);
    DpyManager::SetWorldTR(&two);
    // The object is already queued in session 1, so this draw only extends its chain there. Both
    // entries therefore play in session 1, newest first, as twice:2 and twice:1.
    DpyManager::Draw(twice);
    ASSERT_TRUE(DpyManager::EndFrame());
    DpyManager::FlushFrame(false, false);
    EXPECT_EQ(mDraws, (std::vector<std::string>{"clear", "clear:1", "twice", "twice:2", "twice:1", "scene", "scene:1",
                                                "late", "late:0"}));
    for (FakeDpyObject* const obj : {late, clear, scene, twice}) {
        obj->Release();
    }
}

// A stop object cuts the playback at its own place in the order, either before or after it is
// drawn. Everything queued later is dropped, including objects in later sessions such as "never"
// in session 1.
TEST_F(DpyManagerTest, StopObjectsEndThePlayback) {
    InitDisplay();
    FakeDpyObject* const first = MakeObject("first");
    FakeDpyObject* const second = MakeObject("second");
    FakeDpyObject* const never = MakeObject("never");
    const struct {
        void (*set)(TsDpyObject*);
        std::vector<std::string> draws;
    } cases[] = {
        {DpyManager::SetStopBefore, {"first", "first:0"}},
        {DpyManager::SetStopAfter, {"first", "first:0", "second", "second:0"}},
    };
    for (const auto& c : cases) {
        // The first case's stop is not cleared by hand. The second case expects "second" to be
        // drawn, so it passes only if the earlier stop before that object no longer holds.
        c.set(second);
        mDraws.clear();
        ASSERT_TRUE(DpyManager::BeginFrame());
        DpyManager::Draw(first);
        DpyManager::Draw(second);
        DpyManager::SetSession(1);
        DpyManager::Draw(never);
        ASSERT_TRUE(DpyManager::EndFrame());
        DpyManager::FlushFrame(false, false);
        EXPECT_EQ(mDraws, c.draws);
    }
    // Takes the stop object away from the manager before the objects are released, so that no
    // pointer to "second" is left set as a stop.
    DpyManager::SetStopAfter(nullptr);
    for (FakeDpyObject* const obj : {first, second, never}) {
        obj->Release();
    }
}

// Calls made in the wrong phase must return false and report an exact message. They must also
// leave the frame usable, which the second half shows by drawing and flushing normally after
// several refusals.
TEST_F(DpyManagerTest, MisuseOfTheFrameProtocolIsReportedAndRefused) {
    InitDisplay();
    FakeDpyObject* const obj = MakeObject("a");
    const ts::math::Matrix world = World(1.0f);
    const struct {
        const char* report;
        bool (*call)(TsDpyObject*);
    } outside[] = {
        {"Frame is not opened !", [](TsDpyObject*) { return DpyManager::EndFrame(); }},
        {"Frame must be opened !", [](TsDpyObject* o) { return DpyManager::Draw(o); }},
        {"Frame must be opened !", [](TsDpyObject*) { return DpyManager::SetTarget(DPYR_IN_FRAME); }},
        {"Frame must be opened !", [](TsDpyObject*) { return DpyManager::SetSession(2); }},
        {"Frame must be opened !", [](TsDpyObject*) { return DpyManager::SetWorldTR(nullptr); }},
        {"Frame must be opened !", [](TsDpyObject*) { return DpyManager::SetLight(1, nullptr, nullptr); }},
        {"Frame must be opened !",
         [](TsDpyObject*) { return DpyManager::SetView(nullptr, nullptr, nullptr, nullptr); }},
        {"Frame has been already flushed !", [](TsDpyObject*) { return DpyManager::FlushFrame(false, false); }},
    };
    // Runs before the first BeginFrame. The flush is refused with "already flushed" because a
    // freshly initialised manager has no closed frame waiting. Each case gets its own capture, so
    // one case's message cannot satisfy the next.
    for (const auto& c : outside) {
        SCOPED_TRACE(c.report);
        tstest::ReportCapture capture;
        EXPECT_FALSE(c.call(obj));
        EXPECT_TRUE(Reported(capture, c.report));
    }
    {
        tstest::ReportCapture capture;
        ASSERT_TRUE(DpyManager::BeginFrame());
        // The refused second BeginFrame must not close or restart the open frame; the draw and the
        // EndFrame further down depend on that.
        EXPECT_FALSE(DpyManager::BeginFrame());
        EXPECT_TRUE(Reported(capture, "Frame is already opened !"));
        EXPECT_FALSE(DpyManager::FlushFrame(false, false));
        DpyManager::SyncFrame();
        const std::vector<std::string> errors = capture.Errors();
        // One report comes from FlushFrame and one from SyncFrame. The count is the only check on
        // SyncFrame here, as the call gives the test no result to look at.
        EXPECT_EQ(std::count(errors.begin(), errors.end(), "Frame must not be opened !"), 2);
        // A null object is refused even inside an open frame, and it leaves no trace in the draw
        // log checked at the end.
        EXPECT_FALSE(DpyManager::Draw(nullptr));
        EXPECT_TRUE(DpyManager::SetWorldTR(&world));
        EXPECT_TRUE(DpyManager::Draw(obj));
        ASSERT_TRUE(DpyManager::EndFrame());
    }
    EXPECT_TRUE(DpyManager::FlushFrame(false, false));
    tstest::ReportCapture capture;
    // A frame can be flushed once. The repeat is refused, and the log still holds the single
    // playback of "a".
    EXPECT_FALSE(DpyManager::FlushFrame(false, false));
    EXPECT_TRUE(Reported(capture, "Frame has been already flushed !"));
    EXPECT_EQ(mDraws, (std::vector<std::string>{"a", "a:1"}));
    obj->Release();
}

// Tells two kinds of target apart: a number outside 0 to 7 is refused with a report, while
// DPYR_NULL is accepted but makes the following draws return false.
TEST_F(DpyManagerTest, TargetsOutsideTheTableAndTheNullTargetQueueNothing) {
    InitDisplay();
    FakeDpyObject* const obj = MakeObject("a");
    ASSERT_TRUE(DpyManager::BeginFrame());
    {
        tstest::ReportCapture capture;
        EXPECT_FALSE(DpyManager::SetTarget(8));
        EXPECT_FALSE(DpyManager::SetTarget(-1));
        EXPECT_EQ(capture.Errors().size(), 2u);
    }
    EXPECT_TRUE(DpyManager::SetTarget(DPYR_NULL));
    EXPECT_FALSE(DpyManager::Draw(obj));
    // The stamp of -1 is the one the object had before any draw, so a draw to the null target does
    // not mark it as part of the frame.
    EXPECT_EQ(obj->frameStamp, -1);
    EXPECT_TRUE(DpyManager::SetTarget(DPYR_OFF_FRAME_C32H));
    EXPECT_TRUE(DpyManager::Draw(obj));
    const TsDpyContext& context = *DpyManager::GetContext();
    // Follows the first chain entry to its context and reads the target there. Finding the
    // off-frame raster in slot 0 shows that the refused draw used up no chain entry.
    EXPECT_EQ(context.GetContexts()[std::uint32_t(context.GetChain()[0].context)].target, DPYR_OFF_FRAME_C32H);
    ASSERT_TRUE(DpyManager::EndFrame());
    obj->Release();
}

// Fills the chain with exactly kMaxChain draws of one object, then checks that one more is refused
// with a report and that the full frame still closes and plays.
TEST_F(DpyManagerTest, AFullChainRefusesTheDraw) {
    InitDisplay();
    FakeDpyObject* const obj = MakeObject("a");
    ASSERT_TRUE(DpyManager::BeginFrame());
    for (std::uint32_t i = 0; i < TsDpyContext::kMaxChain; ++i) {
        ASSERT_TRUE(DpyManager::Draw(obj));
    }
    tstest::ReportCapture capture;
    EXPECT_FALSE(DpyManager::Draw(obj));
    EXPECT_TRUE(Reported(capture, "DpyManager::Draw() stack overflow (>32000) !"));
    // The refused draw is not counted. The count is compared in 16 signed bits, so this holds its
    // meaning only while kMaxChain stays at or below 32767.
    EXPECT_EQ(obj->drawCount, std::int16_t(TsDpyContext::kMaxChain));
    ASSERT_TRUE(DpyManager::EndFrame());
    ASSERT_TRUE(DpyManager::FlushFrame(false, true));
    EXPECT_EQ(DpyManager::GetStat(2), float(TsDpyContext::kMaxChain));
    // The extra entry is the bare name logged once ahead of the chain, just as three draws give
    // four entries in the first test.
    EXPECT_EQ(mDraws.size(), TsDpyContext::kMaxChain + 1);
    obj->Release();
}

// A stamp is in use while its frame is being built, or while it is the last flushed frame and not
// yet known to be finished. SyncFrame ends the second state early; otherwise the stamp is free
// once a frame two numbers higher is open.
TEST_F(DpyManagerTest, StampsAreInUseUntilSyncedOrTwoFramesOn) {
    InitDisplay();
    EXPECT_FALSE(DpyManager::IsStampInUse(0)) << "Init is synced";
    // -1 is the stamp of an object that has not been drawn, so such an object never has to wait
    // for the display.
    EXPECT_FALSE(DpyManager::IsStampInUse(-1));
    ASSERT_TRUE(DpyManager::BeginFrame());
    EXPECT_TRUE(DpyManager::IsStampInUse(1)) << "being built";
    // The same stamp was free a moment ago. Opening frame 1 makes frame 0 count as the previous,
    // possibly unfinished frame again.
    EXPECT_TRUE(DpyManager::IsStampInUse(0)) << "the last flushed frame, as Init counts it";
    ASSERT_TRUE(DpyManager::EndFrame());
    DpyManager::FlushFrame(false, false);
    EXPECT_TRUE(DpyManager::IsStampInUse(1)) << "flushed, not synced";
    DpyManager::SyncFrame();
    EXPECT_FALSE(DpyManager::IsStampInUse(1)) << "synced";
    ASSERT_TRUE(DpyManager::BeginFrame());
    ASSERT_TRUE(DpyManager::EndFrame());
    DpyManager::FlushFrame(false, false);
    // Frame 3 is now open with frame 2 flushed but not synced, so 2 and 3 are in use, while 1 lies
    // two frames back and is free.
    ASSERT_TRUE(DpyManager::BeginFrame());
    EXPECT_TRUE(DpyManager::IsStampInUse(2)) << "last flushed while the next is built";
    EXPECT_TRUE(DpyManager::IsStampInUse(3));
    EXPECT_FALSE(DpyManager::IsStampInUse(1));
    ASSERT_TRUE(DpyManager::EndFrame());
}

// Releasing an object that is queued in the open frame must not destroy it, since the flush still
// has to draw it. The two cases show the two ways its wait ends: enough later frames, or an
// explicit SyncFrame.
TEST_F(DpyManagerTest, AReleaseWhileDrawingWaitsForTheDisplay) {
    InitDisplay();
    struct Case {
        const char* name;
        bool sync; // SyncFrame right after the flush
        // Counts the frames opened after the drawing frame until the object is gone. The synced
        // case needs none, as SyncFrame alone destroys it.
        int beginsBeforeDeath;
    };
    const Case cases[] = {{"two frames on", false, 2}, {"synced", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool destroyed = false;
        FakeDpyObject* const obj = MakeObject("a", &destroyed);
        ASSERT_TRUE(DpyManager::BeginFrame());
        DpyManager::Draw(obj);
        EXPECT_TRUE(DpyManager::IsDrawing(obj));
        // The result stays at 1 instead of reaching 0: the last reference is kept back for the
        // deferred release. The object stays alive and is still drawn by the flush below.
        EXPECT_EQ(obj->Release(), 1u);
        ASSERT_TRUE(DpyManager::EndFrame());
        ASSERT_TRUE(DpyManager::FlushFrame(false, false));
        EXPECT_FALSE(destroyed);
        EXPECT_EQ(mDraws, (std::vector<std::string>{"a", "a:0"}));
        mDraws.clear();
        if (c.sync) {
            DpyManager::SyncFrame();
        }
        // Starts at 1 so that it covers all frames but the last. With a value of 2 it runs once,
        // and the object must survive the opening of that frame.
        for (int i = 1; i < c.beginsBeforeDeath; ++i) {
            ASSERT_TRUE(DpyManager::BeginFrame());
            EXPECT_FALSE(destroyed);
            ASSERT_TRUE(DpyManager::EndFrame());
            DpyManager::FlushFrame(false, false);
        }
        // The last frame is run to its flush before the check, so the test does not fix which of
        // these calls destroys the object.
        if (c.beginsBeforeDeath > 0) {
            ASSERT_TRUE(DpyManager::BeginFrame());
            ASSERT_TRUE(DpyManager::EndFrame());
            DpyManager::FlushFrame(false, false);
        }
        EXPECT_TRUE(destroyed);
    }
}

// The frame is flushed but neither synced nor followed by others, so the object is still waiting.
// Shut must release what is waiting, and afterwards the frame number reads -1.
TEST_F(DpyManagerTest, ShutDrainsTheGarbager) {
    InitDisplay();
    bool destroyed = false;
    FakeDpyObject* const obj = MakeObject("a", &destroyed);
    ASSERT_TRUE(DpyManager::BeginFrame());
    DpyManager::Draw(obj);
    obj->Release();
    ASSERT_TRUE(DpyManager::EndFrame());
    DpyManager::FlushFrame(false, false);
    EXPECT_FALSE(destroyed);
    EXPECT_TRUE(DpyManager::Shut());
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(DpyManager::GetFrameNumber(), -1);
}

// An interface may wait only once. A second entry would release a reference nobody gave up, so the
// repeat is reported and dropped, and the flush makes a single release.
TEST_F(DpyManagerTest, AnInterfaceQueuedTwiceIsReportedAndReleasedOnce) {
    InitDisplay();
    CountedInterface itf;
    // Gives the garbager a reference of its own to release, so the count ends at 1 and not at 0.
    itf.AddRef();
    DpyManager::AddToGarbager(&itf);
    tstest::ReportCapture capture;
    DpyManager::AddToGarbager(&itf);
    char text[64];
    // The report holds the address as 16 hexadecimal digits padded with zeros. The full text is 51
    // characters, which fits the 64-byte buffer with its terminator.
    std::snprintf(text, sizeof(text), "Interface 0x%016llx is already garbaging !",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&itf)));
    EXPECT_TRUE(Reported(capture, text));
    // A null pointer is accepted here and changes nothing in the release count checked after the
    // flush.
    DpyManager::AddToGarbager(nullptr);
    DpyManager::FlushGarbager();
    EXPECT_EQ(itf.releases, 1);
    EXPECT_EQ(itf.count, 1u);
}

// Releasing at a count of zero must report, return 0 and leave both the count and the object
// alone. Otherwise the count would wrap, or the object would be destroyed a second time.
TEST_F(DpyManagerTest, AnOverReleaseIsReportedWithoutAction) {
    InitDisplay();
    bool destroyed = false;
    FakeDpyObject* const obj = MakeObject("a", &destroyed);
    obj->refCpt = 0;
    {
        tstest::ReportCapture capture;
        EXPECT_EQ(obj->Release(), 0u);
        EXPECT_TRUE(Reported(capture, "Assert has failed on refCpt > 0"));
    }
    EXPECT_FALSE(destroyed);
    // Restores a legal count so that the object can end normally. It was never drawn, so the last
    // release destroys it at once without waiting for a frame.
    obj->refCpt = 2;
    EXPECT_EQ(obj->Release(), 1u);
    EXPECT_EQ(obj->Release(), 0u);
    EXPECT_TRUE(destroyed);
}

// Numbers come from a bit set of 32-bit words, lowest clear bit first. After 36 allocations the
// first word is full and the second has its four low bits set, so the next number is 32 + 4 = 36.
TEST_F(DpyManagerTest, PaletteNumbersTakeTheLowestFreeBit) {
    InitDisplay();
    for (unsigned i = 0; i < 36; ++i) {
        ASSERT_EQ(DpyManager::AllocPaletteNumber(), i);
    }
    // Words 0xFFFFFFFF and 0x0000000F.
    EXPECT_EQ(DpyManager::AllocPaletteNumber(), 36u);
    DpyManager::FreePaletteNumber(36);
    DpyManager::FreePaletteNumber(5);
    // 1000 was never handed out, and freeing it must have no effect. The allocations that follow
    // give back 5 and 36, lowest first whatever the order of freeing, then go on to 37.
    DpyManager::FreePaletteNumber(1000);
    EXPECT_EQ(DpyManager::AllocPaletteNumber(), 5u);
    EXPECT_EQ(DpyManager::AllocPaletteNumber(), 36u);
    EXPECT_EQ(DpyManager::AllocPaletteNumber(), 37u);
}

// Init takes the requested mode from the parameters, lowers it to what the adapter can do and
// writes the settled mode back. The test checks the value written back and the console lines.
TEST_F(DpyManagerTest, TheRunningModeIsSettledAgainstTheAdapter) {
    ASSERT_TRUE(Hrdw::Init(0, nullptr, false, 640, 480, false));
    // A short first start yields a realistic set of capabilities. They are copied before Shut,
    // then cut to one render target, which brings the best mode down to 2.
    D3DCAPS9 limited = Hrdw::gDevice.caps;
    Hrdw::Shut();
    limited.NumSimultaneousRTs = 1;
    d3d9::SetCaps(&limited);
    ASSERT_EQ(Hrdw::GetRunningMode(0), 2);
    struct Case {
        std::uint32_t requested, settled;
        bool refused;
    };
    // Asking for 3 is too much, so it settles at 2 with a complaint. 0xFFFFFFFF also ends at 2 but
    // without one, and 1 is within reach and kept.
    const Case cases[] = {{3, 2, true}, {0xFFFFFFFF, 2, false}, {1, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        ts::core::SetUInt32Param(ts::core::PR_RUNNING_MODE, c.requested);
        tstest::ReportCapture capture;
        ts::libc::Printf("ts-debug-en-cons");
        ASSERT_TRUE(DpyManager::Init(0));
        std::uint32_t mode = 0;
        ts::core::GetUInt32Param(ts::core::PR_RUNNING_MODE, &mode);
        EXPECT_EQ(mode, c.settled);
        // Comparing the two truth values checks both directions: the complaint must appear for the
        // refused mode and must be absent for the others.
        EXPECT_EQ(capture.Output().find("DpyManager: Can't support this Running Mode !") != std::string::npos,
                  c.refused);
        const std::string line =
            std::string("<Tarsel> Compatible running mode : ") + Hrdw::GetRunningModeName(int(c.settled)) + "\n";
        EXPECT_NE(capture.Output().find(line), std::string::npos);
        EXPECT_NE(capture.Output().find(c.settled <= 1 ? "Software vertex" : "Hardware vertex"), std::string::npos);
        DpyManager::Shut();
    }
}

// Raster sizes derive from the window and from the two off-frame parameters, which have to be set
// before Init. The second half repeats this with no off-frame width and no window.
TEST_F(DpyManagerTest, RastersFollowTheOffFrameSize) {
    ts::core::SetUInt32Param(ts::core::PR_OFF_RASTER_WIDTH, 256);
    ts::core::SetUInt32Param(ts::core::PR_OFF_RASTER_HEIGHT, 128);
    InitDisplay(40, 30);
    // Indexed by raster number. Row 0 has no raster and row 1 has the window's size; the others
    // are 256 by 128 with each side taken once or twice, so 512 by 128 doubles the width only.
    const unsigned sizes[][2] = {{0, 0},     {40, 30},   {512, 256}, {512, 128},
                                 {256, 256}, {512, 128}, {256, 256}, {256, 128}};
    for (int raster = 0; raster < DPYR_NB; ++raster) {
        SCOPED_TRACE(raster);
        EXPECT_EQ(DpyManager::GetRasterWidth(raster), sizes[raster][0]);
        EXPECT_EQ(DpyManager::GetRasterHeight(raster), sizes[raster][1]);
    }
    int colorBits = 0;
    int depthBits = 0;
    Hrdw::GetRasterDepthInfo(DpyManager::hwraster[DPYR_OFF_FRAME_C16Z16H], &colorBits, &depthBits, nullptr);
    EXPECT_EQ(colorBits, 16);
    EXPECT_EQ(depthBits, 16);
    {
        tstest::ReportCapture capture;
        // A number out of range is reported but still gives 0. The two calls cover both ends: 8
        // trips the upper check and -1 the lower one.
        EXPECT_EQ(DpyManager::GetRasterWidth(8), 0u);
        EXPECT_EQ(DpyManager::GetRasterHeight(-1), 0u);
        EXPECT_TRUE(Reported(capture, "Assert has failed on inRaster <= DPYR_OFF_FRAME_C32Z32"));
        EXPECT_TRUE(Reported(capture, "Assert has failed on int(inRaster) >= 0"));
    }
    EXPECT_EQ(DpyManager::GetDisplayWidth(), 40u);
    EXPECT_EQ(DpyManager::GetDisplayHeight(), 30u);
    EXPECT_FLOAT_EQ(DpyManager::GetAspectRatio(), 40.0f / 30.0f);
    EXPECT_EQ(DpyManager::GetScreenWidth(), 40u);
    EXPECT_EQ(DpyManager::GetScreenHeight(), 30u);
    EXPECT_FLOAT_EQ(DpyManager::GetScreenAspectRatio(), 40.0f / 30.0f);
    EXPECT_FALSE(DpyManager::IsFullscreen());
    DpyManager::Shut();

    // A width of zero is enough to leave out all off-frame rasters, although the height parameter
    // still holds 128.
    ts::core::SetUInt32Param(ts::core::PR_OFF_RASTER_WIDTH, 0);
    ts::core::SetPointerParam(ts::core::PR_MAIN_WINDOW, 0);
    ASSERT_TRUE(DpyManager::Init(0));
    for (int raster = 0; raster < DPYR_NB; ++raster) {
        EXPECT_EQ(DpyManager::GetRasterWidth(raster), 0u);
    }
    // No window, no display: the ratio stays finite.
    EXPECT_EQ(DpyManager::GetDisplayHeight(), 0u);
    EXPECT_EQ(DpyManager::GetAspectRatio(), 1.0f);
    EXPECT_FALSE(DpyManager::BeginFrame());
}

// The raster and target numbers are collected first, because the shutdown overwrites the manager's
// own copies with -1 and null.
TEST_F(DpyManagerTest, ShutRasterAndTargetFreesTheWindowsTargetsAndEveryRaster) {
    ts::core::SetUInt32Param(ts::core::PR_OFF_RASTER_WIDTH, 16);
    ts::core::SetUInt32Param(ts::core::PR_OFF_RASTER_HEIGHT, 16);
    InitDisplay(40, 30);
    std::vector<Hrdw::RasterId> made;
    for (int raster = DPYR_IN_FRAME; raster < DPYR_NB; ++raster) {
        ASSERT_GE(DpyManager::hwraster[raster], 0) << raster;
        made.push_back(DpyManager::hwraster[raster]);
    }
    ASSERT_EQ(DpyManager::targets.size(), 1u);
    const Hrdw::TargetId target = DpyManager::targets[0].target;

    DpyManager::ShutRasterAndTarget();
    for (int raster = 0; raster < DPYR_NB; ++raster) {
        EXPECT_EQ(DpyManager::hwraster[raster], -1) << raster;
        EXPECT_EQ(DpyManager::GetRasterWidth(raster), 0u) << raster;
    }
    // The entry stays in the table with a null window rather than being removed, so index 0 can
    // still be read here.
    EXPECT_EQ(DpyManager::targets[0].window, nullptr);
    EXPECT_EQ(DpyManager::GetDisplayWidth(), 0u);
    tstest::ReportCapture capture;
    for (const Hrdw::RasterId id : made) {
        // Releasing a number again must fail. That shows the hardware raster itself was freed and
        // not merely forgotten by the manager.
        EXPECT_FALSE(Hrdw::ReleaseRaster(id)) << id << " was released";
    }
    EXPECT_FALSE(Hrdw::ReleaseTarget(target));
}

// A flush on a lost device returns false and draws nothing, yet it uses the frame up. Its draw
// count is still published, and a second flush is refused, so the caller goes on with a new frame
// and does not retry this one.
TEST_F(DpyManagerTest, ALostDeviceSkipsTheDrawsButTheFrameCountsAsFlushed) {
    InitDisplay();
    FakeDpyObject* const obj = MakeObject("a");
    ASSERT_TRUE(DpyManager::BeginFrame());
    DpyManager::Draw(obj);
    ASSERT_TRUE(DpyManager::EndFrame());
    d3d9::SetCooperativeLevel(D3DERR_DEVICELOST);
    // The test hook only changes what the device answers. This call makes the device layer ask
    // again and move to its lost state.
    Hrdw::UpdateDeviceState();
    ASSERT_EQ(Hrdw::GetDeviceState(), Hrdw::DEVICE_LOST);
    EXPECT_FALSE(DpyManager::FlushFrame(false, true));
    EXPECT_TRUE(mDraws.empty());
    EXPECT_EQ(DpyManager::GetStat(2), 1.0f);
    tstest::ReportCapture capture;
    EXPECT_FALSE(DpyManager::FlushFrame(false, false));
    EXPECT_TRUE(Reported(capture, "Frame has been already flushed !"));
    obj->Release();
}

TEST_F(DpyManagerTest, TheInFrameRasterFollowsTheMainWindow) {
    InitDisplay(64, 48);
    std::uintptr_t handle = 0;
    ts::core::GetPointerParam(ts::core::PR_MAIN_WINDOW, &handle);
    const HWND window = reinterpret_cast<HWND>(handle);
    ASSERT_TRUE(MoveWindow(window, 0, 0, 100, 80, FALSE));
    // MoveWindow sets the outer size, borders included, so the client area is measured rather than
    // assumed to be 100 by 80.
    RECT client = {};
    ASSERT_TRUE(GetClientRect(window, &client));
    ASSERT_TRUE(DpyManager::BeginFrame());
    EXPECT_EQ(DpyManager::GetRasterWidth(DPYR_IN_FRAME), unsigned(client.right - client.left));
    EXPECT_EQ(DpyManager::GetRasterHeight(DPYR_IN_FRAME), unsigned(client.bottom - client.top));
    EXPECT_EQ(DpyManager::GetDisplayWidth(), unsigned(client.right - client.left));
    ASSERT_TRUE(DpyManager::EndFrame());

    ts::core::SetBoolParam(ts::core::PR_FIT_TARGET, false);
    ASSERT_TRUE(MoveWindow(window, 0, 0, 120, 90, FALSE));
    // With fitting switched off, BeginFrame must keep the old raster. The variable client still
    // holds the size from the first move, which is what the width is compared with.
    ASSERT_TRUE(DpyManager::BeginFrame());
    EXPECT_EQ(DpyManager::GetRasterWidth(DPYR_IN_FRAME), unsigned(client.right - client.left));
    ASSERT_TRUE(DpyManager::EndFrame());
}
