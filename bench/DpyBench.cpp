// Frames per second of the display demo's scene with 1, 16 and 64 meshes against a frame that
// only clears and presents, in the same run, headless; with the device's GL state changes and
// shader calls per frame. Run it in the game data folder; build with the release preset, since
// figures from the sanitized dev build mean little.

#include "BenchTimer.h"
#include "DpyDemoScene.h"

#include "core/TsCore.h"
#include "core/TsCore_Param.h"
#include "d3d9/TestHooks.h"
#include "kernel/TsHrdw.h"
#include "managers/TsDpyManager.h"
#include "managers/TsRscManager.h"

#include <cstdio>

namespace {

constexpr int kFrames = 60;
constexpr int kRuns = 5;
constexpr int kMeshCounts[] = {1, 16, 64};

void Frames(DpyDemoScene& ioScene, const int inMeshCount) {
    for (int i = 0; i < kFrames; ++i) {
        ioScene.Frame(float(i) / 60.0f, inMeshCount);
        DpyManager::SyncFrame();
    }
}

// The device calls of one frame, after a frame that warms the caches.
void PrintCallsPerFrame(DpyDemoScene& ioScene, const int inMeshCount) {
    Frames(ioScene, inMeshCount);
    const unsigned long states = d3d9::GetGlStateChangeCount();
    const unsigned long shaders = d3d9::GetShaderCallCount();
    ioScene.Frame(0.5f, inMeshCount);
    DpyManager::SyncFrame();
    std::printf("  %2d meshes: %lu GL state changes, %lu shader calls per frame\n", inMeshCount,
                d3d9::GetGlStateChangeCount() - states, d3d9::GetShaderCallCount() - shaders);
}

void Run(DpyDemoScene& ioScene) {
    std::printf("dpy_bench: %d frames a run, best of %d, taking turns with a clear-and-present frame\n", kFrames,
                kRuns);
    for (const int count : kMeshCounts) {
        const auto [scene, bare] = bench::BestInTurns(
            kRuns, [&] { Frames(ioScene, count); }, [&] { Frames(ioScene, 0); });
        const double sceneFps = kFrames / scene;
        const double bareFps = kFrames / bare;
        std::printf("  %2d meshes: %8.1f fps, clear and present %8.1f fps, ratio %.3f\n", count, sceneFps, bareFps,
                    sceneFps / bareFps);
    }
    PrintCallsPerFrame(ioScene, 0);
    for (const int count : kMeshCounts) {
        PrintCallsPerFrame(ioScene, count);
    }
}

} // namespace

void GameMain() {
    ts::core::SetUInt32Param(ts::core::PR_WINDOW_WIDTH, 640);
    ts::core::SetUInt32Param(ts::core::PR_WINDOW_HEIGHT, 480);
    if (!ts::core::Init()) {
        return;
    }
    ts::core::SetUInt32Param(ts::core::PR_RUNNING_MODE, std::uint32_t(Hrdw::GetRunningMode(0)));
    bool ran = false;
    if (RscManager::Init() && DpyManager::Init(0)) {
        DpyDemoScene scene;
        if (scene.Create()) {
            Run(scene);
            ran = true;
        }
        scene.Release();
    }
    DpyManager::Shut();
    RscManager::Shut();
    ts::core::Shutdown();
    if (!ran) {
        std::fprintf(stderr, "dpy_bench: the scene could not be made (run it in the game data folder)\n");
        ts::core::Exit(ts::core::EXIT_CODE_FAULT);
    }
}
