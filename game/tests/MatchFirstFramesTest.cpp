// The first frames of a solo match in each arena, as the player sees them: from the first frame
// the match window presents, the arena fills the screen around the panels, never the clear colour.
// TS_FIRST_FRAMES_DUMP=<path prefix> keeps each arena's first frame as a picture to look at.

#include "GameTestApplication.h"

#include "data/QD_GameTables.h"
#include "hud/QD_HUDInGameManager.h"
#include "hud/QD_HUDPanel.h"
#include "match/QD_GameManager.h"

#include "KR_MessagePump.h"
#include "KR_MessageType.h"

#include "engine2d/Engine2D.h"
#include "gui/Container.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The fault showed in the first two; the intro then moves the camera on each frame.
constexpr int kCheckedFrames = 6;
// Outside the panels the arena's walls, floor and set pieces take more than half the screen, the
// sky the rest; a frame from behind a wall shows only the cursor there.
constexpr float kLeastArenaShare = 0.3f;
constexpr int kClearTolerance = 2;

// Every part of every panel, on the screen.
std::vector<Rect2i> PanelParts() {
    std::vector<Rect2i> parts;
    for (std::uint32_t index = 0; index < QD_PLAYER_COUNT; ++index) {
        if (const QD_HUDPanel* const panel = QD_HUDInGameManager::getSingleton().get_panel(index)) {
            for (const Component* const part : panel->get_container().getComponents()) {
                parts.push_back(part->getRect());
            }
        }
    }
    return parts;
}

bool InAny(const std::vector<Rect2i>& rects, const int x, const int y) {
    for (const Rect2i& rect : rects) {
        if (x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h) {
            return true;
        }
    }
    return false;
}

bool IsClear(const std::uint32_t rgb, const Color clear) {
    const int channels[3] = {clear.getR(), clear.getG(), clear.getB()};
    for (int c = 0; c < 3; ++c) {
        if (std::abs(int(rgb >> (16 - 8 * c) & 0xFF) - channels[c]) > kClearTolerance) {
            return false;
        }
    }
    return true;
}

// The share of the pixels outside the panels that are not the clear colour.
float ArenaShare(GameTestApplication& app) {
    const std::vector<std::uint32_t> frame = app.dumpFrame();
    const std::vector<Rect2i> parts = PanelParts();
    const Color clear = app.getEngine2D()->getBackgroundColor();
    int outside = 0;
    int shown = 0;
    for (int y = 0; y < GameTestApplication::kHeight; ++y) {
        for (int x = 0; x < GameTestApplication::kWidth; ++x) {
            if (!InAny(parts, x, y)) {
                ++outside;
                shown += IsClear(GameTestApplication::Rgb(frame, x, y), clear) ? 0 : 1;
            }
        }
    }
    return outside > 0 ? float(shown) / float(outside) : 0.0f;
}

class MatchFirstFramesTest : public GameTest, public testing::WithParamInterface<int> {};

} // namespace

TEST_P(MatchFirstFramesTest, EveryFrameFromTheFirstShowsTheArena) {
    const int arena = GetParam();
    GameTestApplication app;
    app.then(GameTestApplication::command(Korrin::KR_MSG_CHANGE_GAME_MODE, QD_GAME_MODE_SOLO))
        .wait(2)
        .then(GameTestApplication::command(Korrin::KR_MSG_CHOOSE_CHARACTER, std::uintptr_t(arena * QD_SEX_COUNT)))
        .wait(2)
        .then(GameTestApplication::command(Korrin::KR_MSG_START_MATCH, 0))
        // A step runs before its frame is drawn: the frame of the show is read in the next one.
        .waitUntil([&app] { return app.getInGameShows() == 1; }, "the match window");
    for (int frame = 1; frame <= kCheckedFrames; ++frame) {
        app.then([frame, arena](GameTestApplication& ioApp) {
            if (std::getenv("TS_FIRST_FRAMES_DUMP") != nullptr && frame == 1) {
                ioApp.dumpFrame();
                GameTestApplication::keepFrame("TS_FIRST_FRAMES_DUMP", std::to_string(arena));
            }
            EXPECT_GT(ArenaShare(ioApp), kLeastArenaShare) << "frame " << frame << " of the match";
        });
    }
    EXPECT_EQ(app.runScript(), 0);
}

INSTANTIATE_TEST_SUITE_P(EachArena, MatchFirstFramesTest, testing::Range(0, QD_CLASS_COUNT),
                         [](const testing::TestParamInfo<int>& info) { return std::string(QD_CLASSES[info.param]); });
