// The scene viewer run headless on the game data: its dumped frame shows the arena, the demo figure
// standing in it and the particle fountain rising behind it.

#include "testing/DemoRun.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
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

} // namespace

TEST(SceneViewerTest, TheDumpedFrameShowsTheArenaTheFigureAndTheParticles) {
    const tstest::TempFolder folder;
    const std::string logPath = folder.Path("scene_viewer.log");
    const std::string framePath = folder.Path("frame.tga");
    ASSERT_EQ(RunDemo({"scene/demo/scene_viewer", {"--frames", "31", "--dump", framePath}, logPath, "gamedata"}), 0);
    const std::vector<std::uint8_t> tga = ReadWholeFile(framePath);
    ASSERT_EQ(tga.size(), 18u + std::size_t(kWidth) * 480 * 4);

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
}
