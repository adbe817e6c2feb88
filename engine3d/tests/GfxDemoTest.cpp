// The graphics demo run headless, its dumped frame read back.

#include "testing/DemoRun.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

TEST(GfxDemoTest, TheDumpShowsTheTriangleOnTheClearColour) {
    const tstest::TempFolder folder;
    const std::string dumpPath = folder.Path("out.tga");
    ASSERT_EQ(RunDemo({"engine3d/demo/gfx_demo", {"--frames", "30", "--dump", dumpPath}, dumpPath + ".log"}), 0);

    const std::vector<std::uint8_t> tga = ReadWholeFile(dumpPath);
    ASSERT_EQ(tga.size(), 18u + 640u * 480u * 4u);
    const std::vector<std::uint8_t> header(tga.begin(), tga.begin() + 18);
    EXPECT_EQ(header, (std::vector<std::uint8_t>{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 2, 0xE0, 1, 32, 32}));
    const auto pixel = [&](const int x, const int y) { return TgaPixel(tga, 640, x, y); };
    // Rows go top first: the red apex is near the top, the blue and green corners near the bottom.
    EXPECT_EQ(pixel(0, 0), 0xFF203040u);
    EXPECT_EQ(pixel(639, 479), 0xFF203040u);
    EXPECT_EQ(pixel(320, 40), 0xFF203040u);
    const std::uint32_t apex = pixel(320, 70);
    const std::uint32_t left = pixel(90, 415);
    const std::uint32_t right = pixel(550, 415);
    EXPECT_GT((apex >> 16) & 0xFF, 0xE0u) << std::hex << apex;
    EXPECT_GT(left & 0xFF, 0xE0u) << std::hex << left;
    EXPECT_GT((right >> 8) & 0xFF, 0xE0u) << std::hex << right;
}
