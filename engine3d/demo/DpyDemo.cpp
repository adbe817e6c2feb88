// The display layer end to end: the demo scene drawn through DpyManager frames in the engine's main
// window, from the archive of the working folder (the game data folder), for "--frames N" frames
// or until the window is closed. "--dump FILE" writes the last frame as a TGA file.

#include "DemoOptions.h"
#include "DpyDemoScene.h"

#include "core/TsCore.h"
#include "core/TsCore_Param.h"
#include "kernel/TsHrdw.h"
#include "managers/TsDpyManager.h"
#include "managers/TsRscManager.h"
#include "win32/Sleep.h"

#include <cstdio>
#include <string>

namespace {

constexpr DWORD kFrameMilliseconds = 10;
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr float kSecondsPerFrame = 1.0f / 60.0f;

// Frames drawn, or -1 when the scene could not be made.
long Run(const long inLimit) {
    DpyDemoScene scene;
    long frames = -1;
    if (scene.Create()) {
        frames = 0;
        while (inLimit == demo::kRunUntilClosed || frames < inLimit) {
            const std::uint32_t flags = ts::core::Update();
            if ((flags & (ts::core::QUIT | ts::core::CLOSE)) != 0) {
                break;
            }
            scene.Frame(float(frames) * kSecondsPerFrame, 1);
            DpyManager::SyncFrame();
            ++frames;
            SleepEx(kFrameMilliseconds, FALSE);
        }
    }
    scene.Release();
    return frames;
}

} // namespace

void GameMain() {
    ts::core::SetUInt32Param(ts::core::PR_WINDOW_WIDTH, kWidth);
    ts::core::SetUInt32Param(ts::core::PR_WINDOW_HEIGHT, kHeight);
    const char* commandLine = "";
    ts::core::GetStringParam(ts::core::PR_COMMAND_LINE, &commandLine);
    const long limit = demo::FrameLimit("dpy_demo", commandLine);
    const std::string dumpPath = demo::OptionValue(commandLine, "--dump");
    if (!ts::core::Init()) {
        return;
    }
    ts::core::SetUInt32Param(ts::core::PR_RUNNING_MODE, std::uint32_t(Hrdw::GetRunningMode(0)));
    if (!RscManager::Init() || !DpyManager::Init(0)) {
        std::fprintf(stderr, "dpy_demo: the display could not start\n");
        ts::core::Exit(ts::core::EXIT_CODE_FAULT);
    }
    const long frames = Run(limit);
    const bool dumped = frames < 0 || dumpPath.empty() || DpyManager::SaveFrameTGA(dumpPath.c_str());
    std::fprintf(stderr, "dpy_demo: %ld frames drawn\n", frames);
    DpyManager::Shut();
    RscManager::Shut();
    ts::core::Shutdown();
    if (frames < 0) {
        ts::core::Exit(ts::core::EXIT_CODE_FAULT);
    }
    if (!dumped) {
        std::fprintf(stderr, "dpy_demo: the frame could not be written to \"%s\"\n", dumpPath.c_str());
        ts::core::Exit(ts::core::EXIT_CODE_FAULT);
    }
}
