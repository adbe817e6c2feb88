// The engine core alone: its main window, stepped until it is closed or asked to quit, or for the
// number of frames given by "--frames N". "--report-error" makes an error report once the window is
// up, whose box holds the demo until it is answered or the demo is asked to end.

#include "core/TsCore.h"
#include "core/TsCore_Param.h"
#include "core/TsCore_Report.h"
#include "win32/Sleep.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr long kRunUntilClosed = -1;
constexpr DWORD kFrameMilliseconds = 10;

// The frame count that follows "--frames"; a missing or malformed count is reported and ignored.
long FrameLimit(const char* const commandLine) {
    const char* const option = std::strstr(commandLine, "--frames");
    if (option == nullptr) {
        return kRunUntilClosed;
    }
    const char* const text = option + std::strlen("--frames");
    char* end = nullptr;
    errno = 0;
    const long frames = std::strtol(text, &end, 10);
    if (end == text || (*end != '\0' && *end != ' ') || errno == ERANGE || frames < 0) {
        std::fprintf(stderr, "core_demo: \"--frames\" needs a frame count of 0 or more; running until closed\n");
        return kRunUntilClosed;
    }
    return frames;
}

const char* EndReason(const std::uint32_t flags) {
    if ((flags & ts::core::CLOSE) != 0) {
        return "window closed";
    }
    return (flags & ts::core::QUIT) != 0 ? "quit" : "frame count reached";
}

} // namespace

void GameMain() {
    ts::core::SetUInt32Param(ts::core::PR_WINDOW_WIDTH, 640);
    ts::core::SetUInt32Param(ts::core::PR_WINDOW_HEIGHT, 480);
    ts::core::SetUInt32Param(ts::core::PR_RASTER_WIDTH, 640);
    ts::core::SetUInt32Param(ts::core::PR_RASTER_HEIGHT, 480);
    const char* commandLine = "";
    ts::core::GetStringParam(ts::core::PR_COMMAND_LINE, &commandLine);
    const long limit = FrameLimit(commandLine);
    if (!ts::core::Init()) {
        return;
    }
    if (std::strstr(commandLine, "--report-error") != nullptr) {
        ts::core::Report(ts::core::REPORT_ERROR, "core_demo: the error report asked for", __FILE__, "GameMain",
                         __LINE__);
    }
    long frames = 0;
    std::uint32_t flags = 0;
    while (limit == kRunUntilClosed || frames < limit) {
        flags = ts::core::Update();
        ++frames;
        if ((flags & (ts::core::QUIT | ts::core::CLOSE)) != 0) {
            break;
        }
        SleepEx(kFrameMilliseconds, FALSE);
    }
    std::fprintf(stderr, "core_demo: %ld frames, %s\n", frames, EndReason(flags));
    ts::core::Shutdown();
}
