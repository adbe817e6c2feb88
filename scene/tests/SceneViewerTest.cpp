// The scene viewer run headless on the game data: its dumped frame shows the arena, the demo figure
// standing in it and the particle fountain rising behind it, the floor lit by the sun and darker
// in the figure's and the pillar's shadows.

#include "ScreenProjection.h"
#include "ViewerOrbit.h"

#include "core/TsCore_Math.h"
#include "testing/DemoRun.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using ts::math::Matrix;
using ts::math::Vec3;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFrames = 31;
constexpr std::uint32_t kClearRgb = 0x202838;

struct Box {
    int left, top, right, bottom;
};

template <typename Test> int CountIn(const std::vector<std::uint8_t>& tga, const Box& box, Test&& test) {
    int count = 0;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            count += test(TgaPixel(tga, kWidth, x, y) & 0xFFFFFF) ? 1 : 0;
        }
    }
    return count;
}

int Channel(const std::uint32_t rgb, const int shift) {
    return int((rgb >> shift) & 0xFF);
}

// Where a world point lands in the last frame: the orbit's place at its time, through the lens of
// the arena camera (arena\view.cam: fov 0.785, depths 1 to 200). The engine's math tables must be
// filled.
ScreenPoint InLastFrame(const Vec3& inWorld) {
    const viewer::CameraPlace place = viewer::OrbitAt(float(kFrames - 1) / 60.0f);
    Matrix placement;
    ts::math::MatrixSetTRS(&placement, &place.location, &place.rotation, nullptr);
    Matrix view;
    ts::math::MatrixInverseRigid(&view, &placement);
    Matrix projection;
    ts::math::MatrixPerspectiveRH(&projection, 0.785f, float(kWidth) / float(kHeight), 1.0f, 200.0f);
    return ProjectToPixels(view, projection, inWorld, float(kWidth), float(kHeight));
}

// The pixel of a world point of the last frame.
std::uint32_t PixelAt(const std::vector<std::uint8_t>& tga, const Vec3& inWorld) {
    const ScreenPoint p = InLastFrame(inWorld);
    return TgaPixel(tga, kWidth, int(p.x), int(p.y)) & 0xFFFFFF;
}

} // namespace

TEST(SceneViewerTest, TheDumpedFrameShowsTheArenaTheFigureItsShadowAndTheParticles) {
    const tstest::TempFolder folder;
    const std::string logPath = folder.Path("scene_viewer.log");
    const std::string framePath = folder.Path("frame.tga");
    const std::vector<std::string> arguments = {"--frames", std::to_string(kFrames), "--dump", framePath};
    ASSERT_EQ(RunDemo({"scene/demo/scene_viewer", arguments, logPath, "gamedata"}), 0);
    const std::vector<std::uint8_t> tga = ReadWholeFile(framePath);
    ASSERT_EQ(tga.size(), 18u + std::size_t(kWidth) * kHeight * 4);

    // Half a second in, the camera has barely left the arena camera's place: the floor fills the
    // bottom, the clear colour shows past the floor's far corners.
    EXPECT_EQ(TgaPixel(tga, kWidth, 5, 5) & 0xFFFFFF, kClearRgb);
    const auto notClear = [](const std::uint32_t rgb) { return rgb != kClearRgb; };
    EXPECT_EQ(CountIn(tga, {0, 400, kWidth, 480}, notClear), kWidth * 80) << "the floor";
    // The figure in the middle, in front of the fountain on the right.
    const auto coloured = [](const std::uint32_t rgb) {
        return rgb != kClearRgb && Channel(rgb, 16) + Channel(rgb, 8) + Channel(rgb, 0) > 90;
    };
    EXPECT_GT(CountIn(tga, {250, 230, 350, 400}, coloured), 400) << "the figure";
    const auto red = [](const std::uint32_t rgb) {
        return Channel(rgb, 16) > 150 && Channel(rgb, 8) < 60 && Channel(rgb, 0) < 60;
    };
    EXPECT_GT(CountIn(tga, {440, 0, kWidth, 200}, red), 100) << "the particles";
    EXPECT_EQ(CountIn(tga, {0, 200, 250, 480}, red), 0) << "nothing red but the particles";

    // The sun lights the open floor between the pillar and the figure; round the figure's feet, the
    // figure's shadow takes 64 off each channel of that floor.
    tscore_Math_Init();
    const std::uint32_t litFloor = PixelAt(tga, Vec3(-1.5f, 0.0f, 1.5f));
    for (const int shift : {16, 8, 0}) {
        EXPECT_GE(Channel(litFloor, shift), 0x80) << std::hex << "the sunlit floor " << litFloor;
    }
    const auto shadowed = [litFloor](const std::uint32_t rgb) {
        for (const int shift : {16, 8, 0}) {
            if (std::abs(Channel(rgb, shift) - (Channel(litFloor, shift) - 0x40)) > 2) {
                return false;
            }
        }
        return true;
    };
    const ScreenPoint feet = InLastFrame(Vec3(0.0f, 0.0f, 3.0f));
    const Box round = {int(feet.x) - 50, int(feet.y) - 10, int(feet.x) + 50, int(feet.y) + 25};
    EXPECT_GT(CountIn(tga, round, shadowed), 150) << "the figure's shadow";
    EXPECT_EQ(CountIn(tga, {int(feet.x) + 80, int(feet.y) - 10, kWidth, int(feet.y) + 15}, shadowed), 0)
        << "no shadow on the open floor right of the figure";

    // The sun stands high at the right, a little in front (arena\arena.scn: at 12 20 6): the
    // pillar, 1 x 3 x 1 on the floor round (-2.5, -1), throws its top some 2.5 left and 1.2 back.
    for (const Vec3& inShadow : {Vec3(-3.75f, 0.0f, -1.6f), Vec3(-4.5f, 0.0f, -2.0f), Vec3(-4.0f, 0.0f, -2.2f)}) {
        EXPECT_TRUE(shadowed(PixelAt(tga, inShadow))) << "the pillar's shadow at x " << inShadow.x;
    }
    for (const Vec3& inLight : {Vec3(-1.0f, 0.0f, -2.0f), Vec3(-4.0f, 0.0f, 1.0f), Vec3(-4.5f, 0.0f, -0.2f)}) {
        EXPECT_EQ(PixelAt(tga, inLight), litFloor) << std::hex << "the sunlit floor at x " << inLight.x;
    }
    // The pillar's front turns to the sun: one colour all over, with no darker wedge.
    const std::uint32_t front = PixelAt(tga, Vec3(-2.5f, 1.5f, -0.5f));
    for (const float x : {-2.9f, -2.5f, -2.1f}) {
        for (const float y : {0.1f, 0.5f, 1.5f, 2.5f, 2.9f}) {
            const std::uint32_t rgb = PixelAt(tga, Vec3(x, y, -0.5f));
            for (const int shift : {16, 8, 0}) {
                EXPECT_NEAR(Channel(rgb, shift), Channel(front, shift), 2)
                    << std::hex << "the pillar's front at " << x << ", " << y << ": " << rgb;
            }
        }
    }
}
