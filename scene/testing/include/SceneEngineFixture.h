#pragma once
// The engine pre-initialised as its entry does it, over SDL's offscreen video driver and the
// sound layer's silent output, ready for the scene core to start; whatever the test started is
// shut at the end. Services are read back from the engine's own state.

#include <gtest/gtest.h>

#include <string>

class SceneEngineTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Which of the scene core's services run now.
    struct Services {
        bool nafs;
        bool resources;
        bool display;
        bool sound;
        bool profiler;

        bool operator==(const Services&) const = default;
    };
    static Services Running();
    static std::string Describe(const Services& services);
};
