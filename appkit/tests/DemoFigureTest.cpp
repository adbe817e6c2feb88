// The demo figure of the game data, built through a body capsule as the game builds its mages:
// its clips are found across its two animations, a second body still gets everything once the
// first is gone, and playing a clip moves it on screen.

#include "BindingFixture.h"
#include "ScreenProjection.h"

#include "body/BodyCap.h"
#include "body/RhBody.h"
#include "camera/RhCamera.h"
#include "light/RhLight.h"
#include "managers/TsDpyManager.h"
#include "object/RhRef.h"
#include "scene/RhScene.h"
#include "world/RhFrameInterface.h"
#include "world/RhWorld.h"

#include "resources/TsSkeleton.h"
#include "testing/ReportCapture.h"
#include "testing/TestText.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The clips the game's tables ask of a druid, in its slot order, with their slots and lengths in
// the figure's animations.
struct Clip {
    const char* name;
    int slot;
    float length;
};
const Clip kClips[] = {{"attente", 0, 2.0f},   {"coup", 0, 0.6f},      {"mort", 0, 1.2f}, {"attaque01", 1, 1.0f},
                       {"attaque02", 1, 1.0f}, {"attaque03", 1, 1.0f}, {"soin", 1, 1.2f}};
constexpr std::uint32_t kRaiseArms = 4;

class DemoFigureTest : public BindingTest {
protected:
    void SetUp() override {
        BindingTest::SetUp();
        StartOnGameData();
        cap.setBodyMdl("figure\\figure.bdy");
        cap.setAnimCount(std::uint32_t(std::size(kClips)));
        for (std::uint32_t i = 0; i < std::size(kClips); ++i) {
            cap.setAnim(i, kClips[i].name);
        }
    }
    void TearDown() override {
        rh::frame::SetWorld(nullptr);
        // As the game does: capsules go before the scene layer stops.
        capsule.reset();
        BindingTest::TearDown();
    }

    std::unique_ptr<BodyCap> capsule = std::make_unique<BodyCap>();
    BodyCap& cap = *capsule;
};

TEST_F(DemoFigureTest, TheCapsuleFindsEveryClipAndASecondBodyStillGetsItsSkeletonAndAnimations) {
    tstest::ReportCapture capture;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        RhRef<RhBody> body;
        body.attach(cap.createBody());
        ASSERT_NE(body.get(), nullptr);
        ASSERT_NE(body->getSkeleton(), nullptr);
        EXPECT_EQ(body->getSkeleton()->GetNbBones(), 17u);
        EXPECT_EQ(body->getNbAnims(), 2u);
        EXPECT_EQ(body->getNbGeoms(), 2u);
        EXPECT_EQ(body->getBodyCap(), &cap);
        for (std::uint32_t i = 0; i < std::size(kClips); ++i) {
            EXPECT_EQ(cap.getAnimDesc(i).slot, kClips[i].slot) << kClips[i].name;
            EXPECT_NEAR(body->getAnimDuration(int(i)), kClips[i].length, 1e-5f) << kClips[i].name;
        }
    }
    EXPECT_EQ(capture.Output().find("Impossible"), std::string::npos) << capture.Output();
    EXPECT_EQ(capture.Output().find("manquante"), std::string::npos) << capture.Output();

    BodyCap unnamed;
    capture.Clear();
    EXPECT_EQ(unnamed.createBody(), nullptr);
    EXPECT_EQ(tstest::CountOf(capture.Output(), "Attention, le nom du body n'a pas été spécifié\n"), 1);
}

TEST_F(DemoFigureTest, TwoFramesOfAClipDifferWhereTheFigureIs) {
    RhRef<RhBody> body;
    body.attach(cap.createBody());
    ASSERT_NE(body.get(), nullptr);
    RhRef<RhScene> scene;
    scene.create();
    body->AddRef();
    scene->drawables.push_back(body.get());
    RhLight* const light = RhLight::Create();
    light->location = ts::math::Vec3(2.0f, 3.0f, 4.0f);
    light->SetDirty();
    scene->lights.push_back(light);
    RhRef<RhCamera> camera;
    camera.create();
    camera->location = ts::math::Vec3(0.0f, 1.2f, 4.0f);
    camera->SetDirty();
    RhRef<RhWorld> world;
    world.create();
    world->setCamera(camera.get());
    world->SetScene(scene.get());
    rh::frame::SetWorld(world.get());

    const unsigned width = DpyManager::GetRasterWidth(DPYR_IN_FRAME);
    const unsigned height = DpyManager::GetRasterHeight(DPYR_IN_FRAME);
    ASSERT_GT(width * height, 0u);
    const auto frameAt = [&](const float inT) {
        rh::frame::Render(inT, 0.0f);
        EXPECT_TRUE(DpyManager::EndFrame());
        EXPECT_TRUE(DpyManager::FlushFrame(false, false));
        DpyManager::SyncFrame();
        std::vector<std::uint32_t> pixels(std::size_t(width) * height);
        EXPECT_TRUE(DpyManager::ReadFrame(pixels.data()));
        return pixels;
    };
    // From the arms down at the clip's start to the arms up halfway through it.
    body->playBonesGroupAnim(int(kRaiseArms), false, 1.0f, 0.0f, 0);
    const std::vector<std::uint32_t> down = frameAt(10.0f);
    const std::vector<std::uint32_t> up = frameAt(10.5f);

    // Where the figure can reach: a box around it, projected.
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const float x : {-1.3f, 1.3f}) {
        for (const float y : {-0.2f, 2.8f}) {
            const ScreenPoint corner =
                ProjectToPixels(*camera.get(), ts::math::Vec3(x, y, 0.0f), float(width), float(height));
            left = std::min(left, corner.x);
            right = std::max(right, corner.x);
            top = std::min(top, corner.y);
            bottom = std::max(bottom, corner.y);
        }
    }
    ASSERT_GT(left, 0.0f);
    ASSERT_LT(right, float(width));
    int changed = 0;
    int changedOutside = 0;
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            if (down[std::size_t(y) * width + x] == up[std::size_t(y) * width + x]) {
                continue;
            }
            ++changed;
            const bool inside = float(x) >= left && float(x) <= right && float(y) >= top && float(y) <= bottom;
            changedOutside += inside ? 0 : 1;
        }
    }
    EXPECT_GT(changed, 50);
    EXPECT_EQ(changedOutside, 0);
    // The clear colour around the figure is the same in both.
    EXPECT_EQ(down[0], up[0]);
}

} // namespace
