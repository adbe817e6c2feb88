#pragma once
// A headless frame of a match: mages staged in a shipped arena, the heads-up display over it,
// drawn through the kit's GUI on the engine's own 2D engine and read back from the frame's dump.

#include "AvatarMatchFixture.h"
#include "FrameGui.h"

#include "hud/QD_HUDInGameManager.h"

#include "gui/Window.h"

#include "camera/RhCamera.h"
#include "testing/BuildFolder.h"
#include "world/RhFrameInterface.h"

#include <cstdlib>
#include <filesystem>
#include <initializer_list>

class MatchFrameFixture : public AvatarMatchFixture {
protected:
    static constexpr int kArena = 1;
    static constexpr int kLocalClass = 1;
    static constexpr int kOpponentClass = 4;

    void SetUp() override {
        AvatarMatchFixture::SetUp();
        const std::filesystem::path shipped = tstest::ShippedGameData();
        for (const char* const folder : {"DefaultClasses", "levels"}) {
            std::filesystem::copy(shipped / folder, folder, std::filesystem::copy_options::recursive);
        }
        mCamera.create();
        ASSERT_NE(mCamera.get(), nullptr);
        mWorld->setCamera(mCamera.get());
        rh::frame::SetWorld(mWorld.get());
        mGui.Start();
    }
    void TearDown() override {
        hud.clear();
        mGui.Stop();
        rh::frame::SetWorld(nullptr);
        QD_ProjectileManager::getSingleton().clear();
        QD_SceneManager::getSingleton().unload();
        mWorld->SetScene(nullptr);
        mCamera.reset();
        avatars.set_local_avatar(nullptr);
        AvatarMatchFixture::TearDown();
    }

    // As a match starts: the arena seen from its resting camera, the local mage in slot 0 and a
    // computer opponent in slot 1, more computer opponents of the classes given in the next slots,
    // their bodies, then the in-game window with the display.
    void StartMatch(const std::initializer_list<int> iMoreOpponents = {}) {
        QD_SceneManager& scene = QD_SceneManager::getSingleton();
        scene.set_arena(kArena);
        EXPECT_TRUE(scene.load());
        EXPECT_TRUE(scene.after_load(*mWorld.get(), *mCamera.get()));
        PlayIntro(*mCamera.get());
        local = &Add(kLocalClass, 0, 0);
        opponent = &Add(kOpponentClass, QD_CONTROLLER_COMPUTER, 1);
        std::uint32_t slot = 2;
        for (const int classIndex : iMoreOpponents) {
            Add(classIndex, QD_CONTROLLER_COMPUTER, slot++);
        }
        avatars.set_local_avatar(local);
        EXPECT_TRUE(scene.create_avatar_bodies(*mWorld.get()));
        auto* const window =
            new Window(Rect2i(0, 0, FrameGui::kWidth, FrameGui::kHeight), CGS_CONTAINER_INVISIBLE, false);
        window->open();
        mGui.interface()->update();
        hud.init(window);
    }
    void Draw() {
        mGui.DrawFrame();
        // TS_HUD_DUMP=<path> keeps the frame as a picture to look at.
        if (const char* const dump = std::getenv("TS_HUD_DUMP")) {
            std::filesystem::copy_file("frame.tga", dump, std::filesystem::copy_options::overwrite_existing);
        }
    }

    FrameGui mGui{mApplication};
    RhRef<RhCamera> mCamera;
    QD_HUDInGameManager& hud = QD_HUDInGameManager::getSingleton();
    QD_Avatar* local = nullptr;
    QD_Avatar* opponent = nullptr;
};
