// Each arena as a player sees it in a network match hosted alone (the player and three computer
// opponents, each with a panel), played past its intro: the intro ends where the resting camera
// stands, and from there every start place, at the feet and at a mage's head height, lies on the
// screen, outside every part of every panel and in sight past the arena's set pieces.
// TS_ARENA_VIEW_DUMP=<path prefix> keeps each arena's resting frame as a picture to look at.

#include "GameTestApplication.h"

#include "arena/QD_SceneManager.h"
#include "avatar/QD_Avatar.h"
#include "data/QD_GameTables.h"
#include "front/WindowInGame.h"
#include "hud/QD_HUDInGameManager.h"
#include "hud/QD_HUDLayout.h"
#include "hud/QD_HUDPanel.h"
#include "match/QD_GameManager.h"

#include "KR_MessagePump.h"
#include "KR_MessageType.h"

#include "camera/RhCamera.h"
#include "core/TsCore_Math.h"
#include "enginetesting/LoopbackPort.h"
#include "geometry/RhGeometry.h"
#include "gui/Container.h"
#include "resources/TsMesh.h"
#include "resources/TsMeshDraw.h"
#include "scene/RhScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using ts::math::Matrix;
using ts::math::Vec3;

// The top of a mage's head above its start place.
constexpr float kHeadHeight = 1.8f;
constexpr int kFrameMilliseconds = 40;
// Near its end the intro moves the camera less than this in a frame of 40 ms, and turns it less
// than 3.6 degrees: a hand-over to the resting camera that moves it more is a jump.
constexpr float kHandOverDistance = 0.25f;
constexpr float kHandOverCosine = 0.998f;

struct Shown {
    bool inFront;
    float x;
    float y;
};

// Where the camera's view and projection put the point on the 640 by 480 screen.
Shown OnScreen(const RhCamera& camera, const Vec3& point) {
    Matrix viewProjection;
    ts::math::MatrixMultiply(&viewProjection, &camera.GetView(), &camera.GetProjection());
    const ts::math::Vec4 at(point);
    ts::math::Vec4 clip;
    ts::math::Vec4Transform(&clip, &at, &viewProjection);
    if (clip.w <= 0.0f) {
        return {false, 0.0f, 0.0f};
    }
    return {true, (clip.x / clip.w + 1.0f) * 0.5f * QD_HUD_WIDTH, (1.0f - clip.y / clip.w) * 0.5f * QD_HUD_HEIGHT};
}

bool Inside(const Rect2i& rect, const Shown& shown) {
    return shown.x >= float(rect.x) && shown.x < float(rect.x + rect.w) && shown.y >= float(rect.y) &&
           shown.y < float(rect.y + rect.h);
}

// Every part of every panel, on the screen.
std::vector<Rect2i> PanelParts() {
    std::vector<Rect2i> parts;
    for (int index = 0; index < QD_PLAYER_COUNT; ++index) {
        const QD_HUDPanel* const panel = QD_HUDInGameManager::getSingleton().get_panel(std::uint32_t(index));
        EXPECT_NE(panel, nullptr) << "panel " << index;
        if (panel != nullptr) {
            for (const Component* const part : panel->get_container().getComponents()) {
                parts.push_back(part->getRect());
            }
        }
    }
    return parts;
}

// A set piece: a shadow-casting mesh of the arena's scene, as the box of its vertices in its own frame.
struct SetPiece {
    Matrix toLocal;
    Vec3 low;
    Vec3 high;
};

std::vector<SetPiece> SetPieces(const RhScene& scene) {
    std::vector<SetPiece> pieces;
    for (RhDrawable* const drawable : scene.drawables) {
        auto* const geometry = dynamic_cast<RhGeometry*>(drawable);
        TsMesh* const mesh = geometry != nullptr ? geometry->GetMesh() : nullptr;
        std::uint32_t vertexCount = 0;
        std::uint32_t faceCount = 0;
        const ts::rsc::MeshShadowVertex* vertices = nullptr;
        const ts::rsc::MeshShadowFace* faces = nullptr;
        if (mesh == nullptr || !mesh->GetDrawInterface()->GetShadowing(&vertexCount, &faceCount, &vertices, &faces) ||
            vertexCount == 0) {
            continue;
        }
        SetPiece piece{{}, vertices[0].position, vertices[0].position};
        for (std::uint32_t i = 1; i < vertexCount; ++i) {
            const Vec3& at = vertices[i].position;
            piece.low = Vec3(std::min(piece.low.x, at.x), std::min(piece.low.y, at.y), std::min(piece.low.z, at.z));
            piece.high = Vec3(std::max(piece.high.x, at.x), std::max(piece.high.y, at.y), std::max(piece.high.z, at.z));
        }
        ts::math::MatrixInverse(&piece.toLocal, &geometry->GetWorldMatrix());
        pieces.push_back(piece);
    }
    return pieces;
}

// Whether the segment between the two points passes through the piece's box.
bool Blocks(const SetPiece& piece, const Vec3& from, const Vec3& to) {
    Vec3 a;
    Vec3 b;
    ts::math::Vec3Transform(&a, &from, &piece.toLocal);
    ts::math::Vec3Transform(&b, &to, &piece.toLocal);
    float enter = 0.0f;
    float leave = 1.0f;
    const float starts[3] = {a.x, a.y, a.z};
    const float moves[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    const float lows[3] = {piece.low.x, piece.low.y, piece.low.z};
    const float highs[3] = {piece.high.x, piece.high.y, piece.high.z};
    for (int axis = 0; axis < 3; ++axis) {
        if (moves[axis] == 0.0f) {
            if (starts[axis] < lows[axis] || starts[axis] > highs[axis]) {
                return false;
            }
            continue;
        }
        float t0 = (lows[axis] - starts[axis]) / moves[axis];
        float t1 = (highs[axis] - starts[axis]) / moves[axis];
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) {
            return false;
        }
    }
    return true;
}

Vec3 Forward(const RhCamera& camera) {
    return Vec3(0.0f, 0.0f, -1.0f) * camera.rotation;
}

struct CameraPlace {
    Vec3 location;
    Vec3 forward;
};

// Every start place, at the feet and at head height, shown by the camera on the screen, outside
// every panel's parts and with no set piece between it and the camera.
void ExpectStartPlacesInSight(const RhCamera& camera, const int arena) {
    const std::vector<Rect2i> parts = PanelParts();
    ASSERT_EQ(parts.size(), std::size_t(QD_PLAYER_COUNT * 4)) << "bars, background, spell bar, invoked list";
    const QD_SceneManager& scene = QD_SceneManager::getSingleton();
    ASSERT_NE(scene.get_arena_scene(), nullptr);
    const std::vector<SetPiece> pieces = SetPieces(*scene.get_arena_scene());
    EXPECT_FALSE(pieces.empty()) << "the arena's set pieces";
    for (int place = 0; place < QD_PLAYER_COUNT; ++place) {
        for (const float height : {0.0f, kHeadHeight}) {
            SCOPED_TRACE(std::string(QD_LEVEL_FILES[arena]) + ", place " + std::to_string(place + 1) +
                         (height == 0.0f ? " at the feet" : " at head height"));
            const Vec3 point = scene.get_level().player_pos[place].position + Vec3(0.0f, height, 0.0f);
            const Shown shown = OnScreen(camera, point);
            ASSERT_TRUE(shown.inFront);
            EXPECT_TRUE(Inside(Rect2i(0, 0, QD_HUD_WIDTH, QD_HUD_HEIGHT), shown)) << shown.x << ", " << shown.y;
            for (const Rect2i& part : parts) {
                EXPECT_FALSE(Inside(part, shown)) << shown.x << ", " << shown.y << " in the panel part at " << part.x
                                                  << ", " << part.y << " (" << part.w << " by " << part.h << ")";
            }
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                EXPECT_FALSE(Blocks(pieces[i], camera.location, point)) << "hidden by set piece " << i;
            }
        }
    }
}

class ArenaRestingViewTest : public GameTest, public testing::WithParamInterface<int> {
protected:
    static bool Playing(const GameTestApplication& app) {
        const WindowInGame* const match = app.getInGameWindow();
        return match != nullptr && !match->is_stopped() && match->GetState() == WindowInGame::STATE_PLAYING &&
               !match->IsPending();
    }
};

// The level file's name: "levels/druid.txt" -> "druid".
std::string ArenaName(const testing::TestParamInfo<int>& info) {
    return std::filesystem::path(QD_LEVEL_FILES[info.param]).stem().string();
}

} // namespace

TEST_P(ArenaRestingViewTest, RestsWhereItsIntroEndsWithTheFourStartPlacesInSight) {
    const int arena = GetParam();
    GameTestApplication app;
    app.setFrameMilliseconds(kFrameMilliseconds);
    auto places = std::make_shared<std::vector<CameraPlace>>();
    // The port is asked for once the program's network layer is up.
    app.then([this](GameTestApplication&) {
           WriteFile("network.conf",
                     "ip: 127.0.0.1\nport: " + std::to_string(tstest::FreeLoopbackPort()) + "\nmode: server\n");
       })
        .then(GameTestApplication::command(Korrin::KR_MSG_CHANGE_GAME_MODE, QD_GAME_MODE_NETWORK))
        .wait(2)
        .then(GameTestApplication::command(Korrin::KR_MSG_CHOOSE_CHARACTER, std::uintptr_t(arena * QD_SEX_COUNT)))
        .wait(2)
        .then(GameTestApplication::command(Korrin::KR_MSG_START_MATCH, 0))
        .waitUntil(
            [&app, places] {
                const WindowInGame* const match = app.getInGameWindow();
                if (match != nullptr && !match->is_stopped() && match->get_camera() != nullptr) {
                    places->push_back({match->get_camera()->location, Forward(*match->get_camera())});
                }
                return Playing(app);
            },
            "the match past its intro", 400)
        .wait(1)
        .then([arena, places](GameTestApplication& ioApp) {
            EXPECT_EQ(QD_SceneManager::getSingleton().get_arena(), arena);
            ASSERT_GE(places->size(), 2u);
            // The last frame of the intro and the first at rest.
            const CameraPlace& last = places->at(places->size() - 2);
            const CameraPlace& rest = places->back();
            const Vec3 jump = rest.location - last.location;
            EXPECT_LT(ts::math::Vec3Length(&jump), kHandOverDistance) << "the camera jumps at the intro's end";
            EXPECT_GT(ts::math::Vec3Dot(&rest.forward, &last.forward), kHandOverCosine)
                << "the camera turns at once at the intro's end";

            RhCamera& camera = *ioApp.getInGameWindow()->get_camera();
            camera.SetDirty();
            camera.UpdateMatrices(1.0f);
            ExpectStartPlacesInSight(camera, arena);
            if (std::getenv("TS_ARENA_VIEW_DUMP") != nullptr) {
                ioApp.dumpFrame();
                GameTestApplication::keepFrame("TS_ARENA_VIEW_DUMP", std::to_string(arena));
            }
        })
        .then(GameTestApplication::command(Korrin::KR_MSG_APPLY_CHANGE_GAME_MODE, QD_GAME_MODE_MENU))
        .waitUntil([&app] { return app.getInGameWindow() == nullptr || app.getInGameWindow()->is_stopped(); },
                   "the match's end")
        .wait(3);
    EXPECT_EQ(app.runScript(), 0);
}

INSTANTIATE_TEST_SUITE_P(Arenas, ArenaRestingViewTest, testing::Range(0, QD_CLASS_COUNT), ArenaName);
