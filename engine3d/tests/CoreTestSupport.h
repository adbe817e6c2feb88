#pragma once
// Support for the core's tests: an engine pre-initialised as its entry would do it, and a recorder
// that stands in for the component steps.

#include "src/Core/PC/TsCore_Components.h"

#include "core/TsCore.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

// Over SDL's offscreen video driver unless the environment chose another.
// Each test ends the engine's run and forgets it, as its own process would.
class CoreTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static HINSTANCE Instance();
    static HWND MainWindow();
};

// While alive, takes the place of every component step the core runs and records it. Inits
// succeed and the graphics device state is 0 unless answered otherwise. An engine that was not
// running when it came is shut down, under it, when it goes.
class StepRecorder {
public:
    using Phase = ts::core::component::Phase;

    StepRecorder();
    ~StepRecorder();
    StepRecorder(const StepRecorder&) = delete;
    StepRecorder& operator=(const StepRecorder&) = delete;

    void Answer(Phase phase, const std::string& step, int result) { mAnswers[{phase, step}] = result; }
    std::vector<std::string> Steps(Phase phase) const;
    void Clear() { mSteps.clear(); }

private:
    static int OnStep(void* context, Phase phase, const char* step);

    bool mEngineWasRunning;
    std::vector<std::pair<Phase, std::string>> mSteps;
    std::map<std::pair<Phase, std::string>, int> mAnswers;
};
