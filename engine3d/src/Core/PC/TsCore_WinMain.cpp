#include "TsCore_Run.h"

#include "core/TsCore.h"
#include "core/TsCore_Report.h"

#include <exception>
#include <string>

namespace {

// An exception out of the program (the game layer rethrows its listeners' exceptions) is a fault:
// reported, then the fault exit.
[[noreturn]] void EndOnEscapedException(const char* const what) {
    const std::string text = std::string("GameMain: uncaught exception: ") + what;
    ts::core::Report(ts::core::REPORT_ERROR, text.c_str(), __FILE__, "WinMain", __LINE__);
    ts::core::Exit(ts::core::EXIT_CODE_FAULT);
}

} // namespace

#include <cstdlib>

// Kept apart from the rest of the core so that programs with an entry of their own (tests) do not
// need a GameMain.
int WinMain(const HINSTANCE instance, HINSTANCE, const LPSTR commandLine, int) {
    ts::core::PreInit(instance, commandLine, __builtin_frame_address(0));
    try {
        GameMain();
    } catch (const std::exception& exception) {
        EndOnEscapedException(exception.what());
    } catch (...) {
        EndOnEscapedException("not a standard exception");
    }
    ts::core::Shutdown();
    const int exitCode = ts::core::RunExitCode();
    if (exitCode != ts::core::EXIT_CODE_SUCCESS) {
        ts::core::Exit(exitCode);
    }
    // A run that ended well is not an abort: the process ends the ordinary way.
    std::exit(exitCode);
}
