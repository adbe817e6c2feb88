// The engine as the kit starts it: the system binding's static start (scene layer, engine, the
// archive of the working folder and its name table), its manager stepped once per frame with an
// empty frame drawn and shown, then everything shut down in reverse order.

#include "DemoApplication.h"
#include "DemoOptions.h"

#include "core/TsCore.h"
#include "core/TsCore_Param.h"
#include "managers/TsDpyManager.h"
#include "win32/Sleep.h"

#include <cstdio>

namespace {

constexpr DWORD kFrameMilliseconds = 10;

void DrawEmptyFrame() {
    DpyManager::BeginFrame();
    DpyManager::EndFrame();
    DpyManager::FlushFrame(true, false);
    DpyManager::SyncFrame();
}

} // namespace

void GameMain() {
    const char* commandLine = "";
    ts::core::GetStringParam(ts::core::PR_COMMAND_LINE, &commandLine);
    const long limit = demo::FrameLimit("scene_demo", commandLine);
    DemoApplication application;
    const int started = SystemTarsel::initStatic();
    if (started != 0) {
        std::fprintf(stderr, "scene_demo: the engine binding could not start (%d)\n", started);
        ts::core::Exit(ts::core::EXIT_CODE_FAULT);
    }
    SystemTarsel& system = application.adoptSystem(new SystemTarsel);
    if (system.init() != 0) {
        ts::core::Exit(ts::core::EXIT_CODE_FAULT);
    }
    long frames = 0;
    while ((limit == demo::kRunUntilClosed || frames < limit) && system.update() == 0) {
        DrawEmptyFrame();
        ++frames;
        SleepEx(kFrameMilliseconds, FALSE);
    }
    std::fprintf(stderr, "scene_demo: %ld frames, root \"%s\", mouse slot %d\n", frames,
                 SystemTarsel::getResourceRoot().c_str(), system.getCtrlIndex());
}
