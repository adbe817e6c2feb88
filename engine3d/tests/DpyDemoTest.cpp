// The display demo run headless in the game data folder, its dumped frame read back.

#include "core/TsCore_Math.h"
#include "core/TsCore_MathMatrix.h"
#include "core/TsCore_MathScalar.h"
#include "testing/DemoRun.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kClear = 0xFF202838;
constexpr std::uint32_t kQuad = 0xFF30C060;
constexpr std::uint32_t kFloor = 0x8890A0;
constexpr std::uint32_t kShadowedFloor = 0x485060;

// The demo's dumped frame after 60 frames; empty when the run failed.
std::vector<std::uint8_t> DumpedFrame() {
    const tstest::TempFolder folder;
    const std::string dumpPath = folder.Path("out.tga");
    if (RunDemo({"engine3d/demo/dpy_demo", {"--frames", "60", "--dump", dumpPath}, dumpPath + ".log", "gamedata"}) !=
        0) {
        return {};
    }
    const std::vector<std::uint8_t> log = ReadWholeFile(dumpPath + ".log");
    // A run that went well ends without the abort report.
    EXPECT_EQ(std::string(log.begin(), log.end()).find("SYSTEM ABORTED"), std::string::npos);
    return ReadWholeFile(dumpPath);
}

// The pixel of a world point seen through the demo's camera: the world moved 3 ahead, a left-handed
// lens of a quarter turn over 640 x 480, depths 0.5 to 100. The engine's math tables must be filled;
// a point off the frame answers 0.
std::uint32_t PixelAt(const std::vector<std::uint8_t>& tga, const float x, const float y, const float z) {
    ts::math::Matrix view;
    ts::math::MatrixTranslation(&view, 0.0f, 0.0f, 3.0f);
    ts::math::Matrix projection;
    ts::math::MatrixPerspectiveLH(&projection, ts::math::kHalfPi, 640.0f / 480.0f, 0.5f, 100.0f);
    ts::math::Matrix m;
    ts::math::MatrixMultiply(&m, &view, &projection);
    float clip[4];
    for (int c = 0; c < 4; ++c) {
        clip[c] = x * m.m[0][c] + y * m.m[1][c] + z * m.m[2][c] + m.m[3][c];
    }
    const int px = int((clip[0] / clip[3] + 1.0f) * 320.0f);
    const int py = int((1.0f - clip[1] / clip[3]) * 240.0f);
    return px >= 0 && px < 640 && py >= 0 && py < 480 ? TgaPixel(tga, 640, px, py) & 0xFFFFFF : 0u;
}

} // namespace

TEST(DpyDemoTest, TheDumpShowsTheLitMeshAndTheQuad) {
    const std::vector<std::uint8_t> tga = DumpedFrame();
    ASSERT_EQ(tga.size(), 18u + 640u * 480u * 4u);
    const auto pixel = [&](const int x, const int y) { return TgaPixel(tga, 640, x, y); };
    EXPECT_EQ(pixel(0, 0), kClear);
    EXPECT_EQ(pixel(639, 479), kClear);
    // The quad, top left, covers exactly the pixels from (20, 20) up to (140, 80).
    for (const int y : {20, 50, 79}) {
        EXPECT_EQ(pixel(19, y), kClear) << y;
        EXPECT_EQ(pixel(20, y), kQuad) << y;
        EXPECT_EQ(pixel(139, y), kQuad) << y;
        EXPECT_EQ(pixel(140, y), kClear) << y;
    }
    for (const int x : {20, 80, 139}) {
        EXPECT_EQ(pixel(x, 19), kClear) << x;
        EXPECT_EQ(pixel(x, 20), kQuad) << x;
        EXPECT_EQ(pixel(x, 79), kQuad) << x;
        EXPECT_EQ(pixel(x, 80), kClear) << x;
    }
    // The flag stands in the middle: its lower half, which its root bone holds still, shows the
    // lit brown checker of its texture.
    int lit = 0;
    for (int y = 250; y < 320; y += 5) {
        for (int x = 290; x < 350; x += 5) {
            const std::uint32_t p = pixel(x, y);
            const std::uint32_t r = (p >> 16) & 0xFF;
            const std::uint32_t b = p & 0xFF;
            lit += p != kClear && p != kQuad && r > b + 0x20 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 100) << "of 168 samples";
    // Left of the flag, the panel lit by its baked colours: bright at its top left, dark at its
    // bottom right.
    const auto brightness = [](const std::uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF); };
    EXPECT_NE(pixel(70, 150), kClear);
    EXPECT_NE(pixel(170, 330), kClear);
    EXPECT_GT(brightness(pixel(70, 150)), brightness(pixel(170, 330)) + 0x100);
}

// The box stands on the floor (y -2), 2 wide and deep and 1 high round (4, -1.5, 2.5); the sun goes
// (-0.5, -0.4, 0.77). Its top edges fall on the floor 1.25 left and 1.925 behind, so the shadow
// covers the floor left of the box between its front left corner (3, 1.5) and (1.75, 3.425), and
// the floor behind that up to z 5.425.
TEST(DpyDemoTest, TheBoxOnTheFloorShadowsTheFloorBesideItAndNotItsSunlitFront) {
    const std::vector<std::uint8_t> tga = DumpedFrame();
    ASSERT_EQ(tga.size(), 18u + 640u * 480u * 4u);
    struct Case {
        float x, z;
        std::uint32_t rgb;
    };
    tscore_Math_Init();
    const Case floor[] = {
        {2.5f, 3.0f, kShadowedFloor}, {2.3f, 4.0f, kShadowedFloor}, {2.0f, 4.8f, kShadowedFloor},
        {2.8f, 2.0f, kShadowedFloor}, {1.0f, 2.0f, kFloor},         {2.0f, 1.6f, kFloor},
        {1.6f, 3.0f, kFloor},         {2.5f, 6.5f, kFloor},         {3.0f, 6.0f, kFloor},
    };
    for (const Case& c : floor) {
        EXPECT_EQ(PixelAt(tga, c.x, -2.0f, c.z), c.rgb) << std::hex << "floor at " << c.x << ", " << c.z;
    }
    // The front face turns to the sun: one bright colour all over, with no darker wedge.
    const std::uint32_t front = PixelAt(tga, 3.5f, -1.5f, 1.5f);
    for (const int shift : {16, 8, 0}) {
        EXPECT_GE((front >> shift) & 0xFF, 0xE0u) << std::hex << front;
    }
    for (const float x : {3.05f, 3.2f, 3.5f, 3.8f}) {
        for (const float y : {-1.95f, -1.8f, -1.5f, -1.2f, -1.05f}) {
            EXPECT_EQ(PixelAt(tga, x, y, 1.5f), front) << "front at " << x << ", " << y;
        }
    }
}
