// The scene demo run headless on the game data: the engine started through the kit's binding,
// stepped and shut down cleanly.

#include "testing/DemoRun.h"
#include "testing/TempFolder.h"
#include "testing/TestText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(SceneDemoTest, StartsOnTheGameDataRunsFramesAndEndsCleanly) {
    const tstest::TempFolder folder;
    const std::string logPath = folder.Path("scene_demo.log");
    ASSERT_EQ(RunDemo({"scene/demo/scene_demo", {"--frames", "30"}, logPath, "gamedata"}), 0);
    const std::vector<std::uint8_t> bytes = ReadWholeFile(logPath);
    const std::string log(bytes.begin(), bytes.end());
    EXPECT_EQ(tstest::CountOf(log, "scene_demo: 30 frames, root \"\", mouse slot 1\n"), 1) << log;
    EXPECT_EQ(tstest::CountOf(log, "NAFS supported.\n"), 1);
    EXPECT_EQ(log.find("failed !"), std::string::npos) << log;
}
