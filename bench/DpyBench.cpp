// Frames per second of the display demo's scene with 1, 16 and 64 meshes against a frame that
// only clears and presents, and against the same scene drawn straight through OpenGL, in the same
// run, headless; with every GL call per frame of both and their ratio, the scenes the device ends
// a frame, its GL state changes and shader calls. Run it in the game data folder; build with the
// release preset, since figures from the sanitized dev build mean little.

#include "BenchTimer.h"
#include "GlCallTally.h"
#include "DpyDemoScene.h"
#include "glfloor/GlFloor.h"

#include "core/TsCore.h"
#include "core/TsCore_Param.h"
#include "d3d9/TestHooks.h"
#include "kernel/TsHrdw.h"
#include "managers/TsDpyManager.h"
#include "managers/TsRscManager.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kFrames = 240;
constexpr int kRuns = 5;
constexpr int kMeshCounts[] = {1, 16, 64};

// As the game draws them: flushed and presented, synced only after the last one, so that the
// run's objects are free when it ends.
void Frames(DpyDemoScene& ioScene, const int inFrames, const int inMeshCount) {
    for (int i = 0; i < inFrames; ++i) {
        ioScene.Frame(float(i) / 60.0f, inMeshCount);
    }
    DpyManager::SyncFrame();
}

// The device calls of one frame, after a frame that warms the caches.
void PrintCallsPerFrame(DpyDemoScene& ioScene, const int inMeshCount) {
    Frames(ioScene, kFrames, inMeshCount);
    const unsigned long states = d3d9::GetGlStateChangeCount();
    const unsigned long shaders = d3d9::GetShaderCallCount();
    ioScene.Frame(0.5f, inMeshCount);
    std::printf("  %2d meshes: %lu GL state changes, %lu shader calls per frame\n", inMeshCount,
                d3d9::GetGlStateChangeCount() - states, d3d9::GetShaderCallCount() - shaders);
}

// "16 meshes, engine": whose frame a line counts.
std::string Label(const int inMeshCount, const char* const who) {
    char label[32];
    std::snprintf(label, sizeof(label), "%2d meshes, %-6s", inMeshCount, who);
    return label;
}

// Every GL call of one frame, after a frame that warms the caches, with the functions called most.
template <typename Frame> GlCallTally PrintGlCalls(const char* const who, const int inMeshCount, Frame&& frame) {
    frame();
    GlCallCounter counter;
    counter.Start();
    frame();
    const GlCallTally tally = counter.Stop();
    tally.Print(Label(inMeshCount, who).c_str());
    return tally;
}

void Run(DpyDemoScene& ioScene, GlFloor& ioFloor) {
    std::printf("dpy_bench: %d frames a run, best of %d, taking turns with a clear-and-present frame\n", kFrames,
                kRuns);
    for (const int count : kMeshCounts) {
        const auto [scene, bare] = bench::BestInTurns(
            kRuns, [&] { Frames(ioScene, kFrames, count); }, [&] { Frames(ioScene, kFrames, 0); });
        const double sceneFps = kFrames / scene;
        const double bareFps = kFrames / bare;
        std::printf("  %2d meshes: %8.1f fps, clear and present %8.1f fps, ratio %.3f\n", count, sceneFps, bareFps,
                    sceneFps / bareFps);
    }
    for (const int count : kMeshCounts) {
        const auto [scene, floor] = bench::BestInTurns(
            kRuns, [&] { Frames(ioScene, kFrames, count); }, [&] { ioFloor.Frames(kFrames, count); });
        const double sceneFps = kFrames / scene;
        const double floorFps = kFrames / floor;
        std::printf("  %2d meshes: %8.1f fps, raw OpenGL floor %8.1f fps, ratio %.3f\n", count, sceneFps, floorFps,
                    sceneFps / floorFps);
    }
    for (const int count : kMeshCounts) {
        const GlCallTally engine = PrintGlCalls("engine", count, [&] { ioScene.Frame(0.5f, count); });
        const GlCallTally floor = PrintGlCalls("floor", count, [&] { ioFloor.Frames(1, count); });
        std::printf("  %2d meshes: GL calls ratio %.3f\n", count, engine.CallsRatio(floor));
        engine.PrintScenes(Label(count, "engine").c_str());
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
        GlFloor floor;
        if (scene.Create() && floor.Create(640, 480, TS_SCENE_SOURCES)) {
            Run(scene, floor);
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
