// The match floor on the shipped sources: one arena, four bodies and two images, drawn headless.

#include "FloorMath.h"
#include "MatchFloorFrame.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

FloorMatrix ToFloor(const Mat4& m) {
    FloorMatrix out;
    std::copy(m.m, m.m + 16, out.begin());
    return out;
}

// As the game's camera: right-handed, depth -1..1 before the display's remap.
MatchFloorContent Match() {
    MatchFloorContent content;
    content.arena = "Arenes\\barde\\root.RhSceneMdl";
    const float tilt = -0.45f;
    content.view =
        ToFloor(InverseAffine(Translation(0, 6, 11) * Rotation(std::sin(0.5f * tilt), 0, 0, std::cos(0.5f * tilt))));
    Mat4 projection;
    const float n = 1.0f;
    const float f = 200.0f;
    projection.m[0] = 1.0f / std::tan(0.5f);
    projection.m[5] = projection.m[0] * float(kWidth) / float(kHeight);
    projection.m[10] = -(f + n) / (f - n);
    projection.m[11] = -1.0f;
    projection.m[14] = -2.0f * f * n / (f - n);
    projection.m[15] = 0.0f;
    content.projection = ToFloor(projection);
    for (const float x : {-2.0f, 2.0f}) {
        for (const float z : {-3.0f, 3.0f}) {
            content.bodies.push_back({"Personnages\\BardeF\\BardeF.RhBodyMdl", ToFloor(Translation(x, 0, z))});
        }
    }
    content.images.push_back({10, 10, 100, 40, 0, 128, 64});
    content.images.push_back({120, 10, 100, 40, 0, 128, 64});
    return content;
}

class MatchFloorTest : public testing::Test {
protected:
    // Video and the GL driver stay loaded to the process's end, so that the driver's own
    // allocations keep their library's name for the leak checker's suppressions.
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_EQ(SDL_GL_LoadLibrary(nullptr), 0) << SDL_GetError();
    }
};

TEST_F(MatchFloorTest, DrawsTheArenaTheBodiesAndTheImages) {
    MatchFloor floor;
    ASSERT_TRUE(floor.Create(kWidth, kHeight, {TS_ARCHIVE_MANIFEST, TS_SCENES_MANIFEST}));
    ASSERT_TRUE(floor.SetContent(Match()));
    floor.Frames(2);
    const std::vector<std::uint32_t> frame = ReadMatchFloorFrame(floor);
    ASSERT_EQ(frame.size(), std::size_t(kWidth * kHeight));
    const auto at = [&](const int x, const int y) { return frame[std::size_t(y * kWidth + x)] & 0xFFFFFFu; };
    // The floor fills the lower middle, the sky above the walls stays clear, the images cover
    // their corner.
    EXPECT_NE(at(kWidth / 2, kHeight * 3 / 4), 0u);
    EXPECT_EQ(at(kWidth / 2, 2), 0u);
    EXPECT_NE(at(60, 30), 0u);
    // The shadows darken part of the floor.
    std::uint32_t darkest = 0xFF;
    std::uint32_t lightest = 0;
    for (int x = 0; x < kWidth; ++x) {
        const std::uint32_t red = at(x, kHeight * 3 / 5) & 0xFF;
        darkest = std::min(darkest, red);
        lightest = std::max(lightest, red);
    }
    EXPECT_LT(darkest + 20, lightest);
}

TEST_F(MatchFloorTest, FailsOnAModelNoManifestNames) {
    MatchFloor floor;
    ASSERT_TRUE(floor.Create(kWidth, kHeight, {TS_ARCHIVE_MANIFEST, TS_SCENES_MANIFEST}));
    MatchFloorContent content = Match();
    content.bodies[1].model = "Personnages\\Nobody\\Nobody.RhBodyMdl";
    EXPECT_FALSE(floor.SetContent(content));
    content.arena = "Arenes\\nowhere\\root.RhSceneMdl";
    EXPECT_FALSE(floor.SetContent(content));
}

} // namespace
