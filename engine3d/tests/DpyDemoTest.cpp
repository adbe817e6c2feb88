// The display demo run headless in the game data folder, its dumped frame read back.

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

} // namespace

TEST(DpyDemoTest, TheDumpShowsTheLitMeshAndTheQuad) {
    const tstest::TempFolder folder;
    const std::string dumpPath = folder.Path("out.tga");
    ASSERT_EQ(
        RunDemo({"engine3d/demo/dpy_demo", {"--frames", "60", "--dump", dumpPath}, dumpPath + ".log", "gamedata"}), 0);

    const std::vector<std::uint8_t> tga = ReadWholeFile(dumpPath);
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
    // The floor right of the flag; the box at the right, its front face lit full white by the
    // sun; the box's shadow on the floor, cast away from the sun: the floor less the default
    // shadow colour (64 per channel).
    EXPECT_EQ(pixel(300, 390) & 0xFFFFFF, 0x8890A0u);
    EXPECT_EQ(pixel(450, 380) & 0xFFFFFF, 0x8890A0u);
    EXPECT_EQ(pixel(580, 345) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(pixel(560, 370) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(pixel(450, 312) & 0xFFFFFF, 0x485060u);
    EXPECT_EQ(pixel(455, 320) & 0xFFFFFF, 0x485060u);
    // A run that went well ends without the abort report.
    const std::vector<std::uint8_t> log = ReadWholeFile(dumpPath + ".log");
    EXPECT_EQ(std::string(log.begin(), log.end()).find("SYSTEM ABORTED"), std::string::npos);
}
