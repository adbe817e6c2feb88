/*
 * Brings the engine to the point where a test can start the scene core itself, and afterwards
 * shuts down what was started. Running asks the services' own managers and layers for their state,
 * and Describe turns the answer into one line of text.
 */
#include "SceneEngineFixture.h"

#include "core/RhCore.h"

#include "core/TsCore.h"
#include "core/TsCore_File.h"
#include "core/TsCore_TestHooks.h"
#include "d3d9/TestHooks.h"
#include "dsound8/TestHooks.h"
#include "managers/TsDpyManager.h"
#include "managers/TsProfManager.h"
#include "managers/TsRscManager.h"

#include <cstdlib>

void SceneEngineTest::SetUp() {
    // The final 0 keeps a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    dsound8::SetOutput(dsound8::Output::Silent);
    // Static, so the address given as the instance handle outlives this call.
    static char instance;
    ts::core::PreInit(reinterpret_cast<HINSTANCE>(&instance), "", __builtin_frame_address(0));
}

void SceneEngineTest::TearDown() {
    // The services stop before the hooks beneath them are reset.
    rh::core::Shutdown();
    ts::core::ResetRun();
    d3d9::ResetTestHooks();
    dsound8::ResetTestState();
}

SceneEngineTest::Services SceneEngineTest::Running() {
    return {ts::file::FindDevice("nafs") >= 0, RscManager::GetNbFactories() > 0, DpyManager::GetContext() != nullptr,
            dsound8::GetActiveOutput() != dsound8::Output::Automatic, ProfManager::IsActive()};
}

std::string SceneEngineTest::Describe(const Services& services) {
    std::string text;
    const std::pair<bool, const char*> names[] = {{services.nafs, "nafs"},
                                                  {services.resources, "resources"},
                                                  {services.display, "display"},
                                                  {services.sound, "sound"},
                                                  {services.profiler, "profiler"}};
    for (const auto& [on, name] : names) {
        // With nafs alone running, the text starts "+nafs -resources " and ends in a space.
        text += std::string(on ? "+" : "-") + name + " ";
    }
    return text;
}
