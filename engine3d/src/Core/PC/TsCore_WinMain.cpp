#include "TsCore_Run.h"

#include "core/TsCore.h"

#include <cstdlib>

// Kept apart from the rest of the core so that programs with an entry of their own (tests) do not
// need a GameMain.
int WinMain(const HINSTANCE instance, HINSTANCE, const LPSTR commandLine, int) {
    ts::core::PreInit(instance, commandLine, __builtin_frame_address(0));
    GameMain();
    ts::core::Shutdown();
    const int exitCode = ts::core::RunExitCode();
    if (exitCode != ts::core::EXIT_CODE_SUCCESS) {
        ts::core::Exit(exitCode);
    }
    // A run that ended well is not an abort: the process ends the ordinary way.
    std::exit(exitCode);
}
