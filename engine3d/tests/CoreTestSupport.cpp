#include "CoreTestSupport.h"

#include "core/TsCore_Param.h"
#include "core/TsCore_TestHooks.h"

#include <cstdlib>

void CoreTest::SetUp() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ts::core::PreInit(Instance(), "", __builtin_frame_address(0));
}

void CoreTest::TearDown() {
    ts::core::ResetRun();
}

HINSTANCE CoreTest::Instance() {
    static char instance;
    return reinterpret_cast<HINSTANCE>(&instance);
}

HWND CoreTest::MainWindow() {
    std::uintptr_t window = 0;
    ts::core::GetPointerParam(ts::core::PR_MAIN_WINDOW, &window);
    return reinterpret_cast<HWND>(window);
}

StepRecorder::StepRecorder() : mEngineWasRunning(ts::core::IsPlatformRunning()) {
    ts::core::component::SetHook(OnStep, this);
}

StepRecorder::~StepRecorder() {
    if (!mEngineWasRunning) {
        ts::core::Shutdown();
    }
    ts::core::component::SetHook(nullptr, nullptr);
}

std::vector<std::string> StepRecorder::Steps(const Phase phase) const {
    std::vector<std::string> steps;
    for (const auto& [stepPhase, step] : mSteps) {
        if (stepPhase == phase) {
            steps.push_back(step);
        }
    }
    return steps;
}

int StepRecorder::OnStep(void* const context, const Phase phase, const char* const step) {
    StepRecorder& recorder = *static_cast<StepRecorder*>(context);
    recorder.mSteps.emplace_back(phase, step);
    const auto answer = recorder.mAnswers.find({phase, step});
    if (answer != recorder.mAnswers.end()) {
        return answer->second;
    }
    return phase == ts::core::component::PHASE_INIT ? 1 : 0;
}
