#include "CoreTestSupport.h"

#include "src/Core/PC/TsCore_Exposure.h"

#include "core/TsCore.h"
#include "core/TsCore_Param.h"
#include "win32/Window.h"
#include "win32/WindowTestHooks.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ts::core;
using win32::WindowEvent;

namespace {

class CoreUpdateTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        ASSERT_TRUE(Init());
        mWindow = MainWindow();
        ASSERT_TRUE(GetWindowRect(mWindow, &mRect));
        ASSERT_EQ(Update(), 0u);
    }

    void Inject(const WindowEvent event) { ASSERT_TRUE(win32::InjectWindowEvent(mWindow, event)); }

    HWND mWindow = nullptr;
    RECT mRect{};
};

} // namespace

TEST_F(CoreUpdateTest, EachEventIsReportedByOneUpdate) {
    struct Case {
        WindowEvent event;
        std::uint32_t flags;
    };
    const Case cases[] = {
        {WindowEvent::FocusGained, FOCUS_GAINED},
        {WindowEvent::FocusLost, FOCUS_LOST},
        {WindowEvent::Moved, 0},
        {WindowEvent::Resized, 0},
        {WindowEvent::Close, CLOSE},
    };
    for (const Case& c : cases) {
        Inject(c.event);
        EXPECT_EQ(Update(), c.flags) << "event " << static_cast<int>(c.event);
        EXPECT_EQ(Update(), 0u) << "event " << static_cast<int>(c.event);
    }
    EXPECT_FALSE(IsQuitRequested());
    ASSERT_TRUE(win32::InjectQuitRequest());
    EXPECT_EQ(Update(), QUIT);
    EXPECT_EQ(Update(), 0u);
    EXPECT_TRUE(IsQuitRequested()) << "the quit is remembered past the update that saw it";
}

TEST_F(CoreUpdateTest, CloseIsReportedOnceAndRemembered) {
    EXPECT_FALSE(IsCloseRequested());
    Inject(WindowEvent::Close);
    EXPECT_EQ(Update(), CLOSE);
    EXPECT_TRUE(IsCloseRequested());
    EXPECT_EQ(Update(), 0u);
    EXPECT_TRUE(IsCloseRequested());
    EXPECT_TRUE(IsWindow(mWindow));
    EXPECT_TRUE(IsWindowVisible(mWindow)) << "the window stays open";
}

TEST_F(CoreUpdateTest, EventsInOneUpdateAddUp) {
    Inject(WindowEvent::FocusLost);
    Inject(WindowEvent::Minimised);
    Inject(WindowEvent::Close);
    EXPECT_EQ(Update(), FOCUS_LOST | HIDDEN | CLOSE);
}

TEST_F(CoreUpdateTest, MinimiseHidesAndRestoreExposesOnce) {
    Inject(WindowEvent::Minimised);
    EXPECT_EQ(Update(), HIDDEN);
    EXPECT_EQ(Update(), 0u);
    Inject(WindowEvent::Restored);
    EXPECT_EQ(Update(), EXPOSED);
    EXPECT_EQ(Update(), 0u);
    Inject(WindowEvent::Hidden);
    EXPECT_EQ(Update(), HIDDEN);
    Inject(WindowEvent::Shown);
    EXPECT_EQ(Update(), EXPOSED);
}

TEST_F(CoreUpdateTest, WindowsAboveDecideTheExposure) {
    const RECT screen = {0, 0, 4096, 4096};
    const LONG middle = (mRect.left + mRect.right) / 2;
    struct Case {
        const char* name;
        std::vector<win32::ForeignWindow> above;
        bool exposed;
    };
    const Case cases[] = {
        {"fully covered", {{screen, true, true}}, false},
        {"covered by two halves", {{{0, 0, middle, 4096}, true, false}, {{middle, 0, 4096, 4096}, true, true}}, false},
        {"partly covered", {{{0, 0, middle, 4096}, true, true}}, true},
        {"covered by an invisible window", {{screen, false, true}}, true},
        {"covered, but ours has the focus", {{screen, true, false}}, true},
    };
    Inject(WindowEvent::FocusGained);
    Update();
    for (const Case& c : cases) {
        win32::SetForeignWindows(c.above.data(), static_cast<int>(c.above.size()));
        EXPECT_EQ(Update(), c.exposed ? 0u : HIDDEN) << c.name;
        EXPECT_EQ(Update(), 0u) << c.name;
        win32::SetForeignWindows(nullptr, 0);
        EXPECT_EQ(Update(), c.exposed ? 0u : EXPOSED) << c.name;
    }
}

TEST(UncoveredAreaTest, WhatTheCoversLeave) {
    const RECT area = {0, 0, 99, 99};
    struct Case {
        const char* name;
        std::vector<RECT> covers;
        bool empty;
    };
    const Case cases[] = {
        {"nothing above", {}, false},
        {"same rectangle", {area}, true},
        {"larger cover", {{-10, -10, 200, 200}}, true},
        {"two halves", {{0, 0, 49, 99}, {50, 0, 99, 99}}, true},
        {"four quarters", {{0, 0, 49, 49}, {50, 0, 99, 49}, {0, 50, 49, 99}, {50, 50, 99, 99}}, true},
        {"one half", {{0, 0, 49, 99}}, false},
        {"elsewhere", {{200, 200, 300, 300}}, false},
        {"edge by edge", {{100, 0, 200, 99}}, false},
        {"one pixel left", {{0, 0, 99, 49}, {0, 51, 99, 99}, {0, 50, 49, 50}, {51, 50, 99, 50}}, false},
        {"ring then centre", {{0, 0, 99, 9}, {0, 90, 99, 99}, {0, 0, 9, 99}, {90, 0, 99, 99}, {10, 10, 89, 89}}, true},
    };
    for (const Case& c : cases) {
        UncoveredArea uncovered(area);
        for (const RECT& cover : c.covers) {
            uncovered.Subtract(cover);
        }
        EXPECT_EQ(uncovered.IsEmpty(), c.empty) << c.name;
    }
}

TEST(UncoveredAreaTest, TooManyPiecesCountAsUncovered) {
    UncoveredArea uncovered({0, 0, 999, 999});
    for (LONG i = 0; i < 40; ++i) {
        const LONG at = 10 + i * 20;
        uncovered.Subtract({at, at, at, at});
    }
    uncovered.Subtract({0, 0, 999, 999});
    EXPECT_FALSE(uncovered.IsEmpty());
}

TEST_F(CoreUpdateTest, CursorIsHiddenAndShownOncePerCrossing) {
    POINT pointer = {mRect.left + 10, mRect.top + 10};
    win32::SetCursorSource([](void* context) { return *static_cast<POINT*>(context); }, &pointer);
    Update();
    EXPECT_EQ(win32::GetCursorDisplayCount(), 0) << "nothing happens unless asked";

    SetBoolParam(PR_HIDE_CURSOR, true);
    struct Step {
        POINT at;
        int count;
    };
    const Step steps[] = {
        {{mRect.left + 10, mRect.top + 10}, -1},   {{mRect.left + 20, mRect.top + 30}, -1},
        {{mRect.left - 1, mRect.top + 10}, 0},     {{0, 0}, 0},
        {{mRect.right - 1, mRect.bottom - 1}, -1}, {{mRect.right, mRect.bottom - 1}, 0},
    };
    for (const Step& step : steps) {
        pointer = step.at;
        Update();
        EXPECT_EQ(win32::GetCursorDisplayCount(), step.count) << step.at.x << "," << step.at.y;
    }

    pointer = {mRect.left + 10, mRect.top + 10};
    Update();
    ASSERT_EQ(win32::GetCursorDisplayCount(), -1);
    const win32::ForeignWindow above[] = {{{0, 0, 4096, 4096}, true, false}};
    win32::SetForeignWindows(above, 1);
    Update();
    EXPECT_EQ(win32::GetCursorDisplayCount(), 0) << "over another application's window";
}

TEST_F(CoreUpdateTest, DeviceStateIsReportedAndResetWhenItCanBe) {
    StepRecorder recorder;
    struct Case {
        int state;
        std::uint32_t flags;
        bool reset;
    };
    const Case cases[] = {{0, 0, false}, {1, DEVICE_LOST, false}, {2, 0, false}, {3, DEVICE_RESET, true}};
    for (const Case& c : cases) {
        recorder.Answer(component::PHASE_UPDATE, "hrdw state", c.state);
        recorder.Clear();
        EXPECT_EQ(Update(), c.flags) << "state " << c.state;
        const std::vector<std::string> steps = recorder.Steps(component::PHASE_UPDATE);
        ASSERT_GE(steps.size(), 3u);
        EXPECT_EQ(steps[2] == "hrdw reset", c.reset) << "state " << c.state;
    }
}

TEST_F(CoreUpdateTest, PumpCanBeSwitchedOff) {
    SetBoolParam(PR_MESSAGE_PUMP, false);
    Inject(WindowEvent::Close);
    Inject(WindowEvent::Minimised);
    EXPECT_EQ(Update(), 0u);
    EXPECT_FALSE(IsCloseRequested());
    SetBoolParam(PR_MESSAGE_PUMP, true);
    EXPECT_EQ(Update(), CLOSE | HIDDEN);
}
