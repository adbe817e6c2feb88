#include "core/TsCore.h"

#include "TsCore_Components.h"
#include "TsCore_Cursor.h"
#include "TsCore_Exposure.h"
#include "TsCore_MainWindow.h"
#include "TsCore_Run.h"

#include "core/TsCore_Param.h"
#include "core/TsCore_Report.h"
#include "core/TsCore_TestHooks.h"
#include "core/TsLibC_Printf.h"
#include "win32/CurrentDirectory.h"
#include "win32/Cursor.h"
#include "win32/Message.h"
#include "win32/Sleep.h"
#include "win32/Window.h"

#include <cstdio>
#include <unistd.h>

namespace ts::core {

namespace {

constexpr const char* kSourceName = "Tarsel/src/Core/PC/TsCore[PC]";
constexpr DWORD kDirectoryBSize = 512;

struct CoreState {
    bool preInitialised;
    bool initialised;
    bool platformRunning;
    bool startFailed;
    bool closeRequested;
    bool quitRequested;
    bool windowExposed;
    bool cursorShown;
    std::uintptr_t stackAddress;
    std::uint32_t updateFlags;
    char currentDirectory[kDirectoryBSize];
};

constexpr CoreState kFreshCore = {false, false, false, false, false, false, true, true, 0, 0, {}};
CoreState gCore = kFreshCore;

void ReportMissingPreInit() {
    static bool siteIgnored = false;
    if (siteIgnored) {
        return;
    }
    Report(REPORT_ERROR,
           "\n\n\n** Overload the main() function is not allowed !\n** Use the function [void GameMain()] as your "
           "application entrypoint.",
           kSourceName, "ts::core::Init", 310);
    HandleUserAction(siteIgnored);
}

void PrintBanner() {
    ts::libc::Printf("<Tarsel> CoreEngine %d.%d-%s\n", GetMajorVersion(), GetMinorVersion(), GetBuildName());
    ts::libc::Printf("<Tarsel> Exe   : 0x%016llx (%d Ko)\n", 0ULL, 0);
    ts::libc::Printf("<Tarsel> Stack : 0x%016llx (%d Ko)\n", static_cast<unsigned long long>(gCore.stackAddress), 0);
    ts::libc::Printf("<Tarsel> Heap  : 0x%016llx (%d Ko)\n", 0ULL, 0);
}

// They describe the executable and the heap; nothing reads them.
constexpr ParamId kUnreadProcessParams[] = {ParamId{10}, ParamId{11}, ParamId{12}, ParamId{14}};

void PublishProcessParams() {
    SetPointerParam(PR_EXE_BASE, 0);
    for (const ParamId id : kUnreadProcessParams) {
        SetUInt32Param(id, 0);
    }
    SetPointerParam(PR_STACK_TOP, gCore.stackAddress);
}

bool Start() {
    gCore.platformRunning = true;
    ts::libc::Printf(">> Tarsel Core-Engine is running\n");
    ts::libc::Printf("\n");
    if (!gCore.preInitialised) {
        ReportMissingPreInit();
        return false;
    }
    PrintBanner();
    PublishProcessParams();
    if (!OpenMainWindow()) {
        return false;
    }
    ts::libc::Printf("<Tarsel> Components initialization ...\n");
    component::InitAll();
    ts::libc::Printf("<Tarsel> Components initialized.\n");
    gCore.initialised = true;
    component::OpenMemoryLog();
    return true;
}

void PumpMessages() {
    SleepEx(0, TRUE);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&message);
    }
}

void FollowExposure(const HWND render) {
    const bool exposed = IsWindowExposed(render);
    if (gCore.windowExposed && !exposed) {
        gCore.updateFlags |= HIDDEN;
    } else if (!gCore.windowExposed && exposed) {
        gCore.updateFlags |= EXPOSED;
    }
    gCore.windowExposed = exposed;
}

void FollowDeviceState() {
    const int state = component::UpdateDeviceState();
    if (state == component::DEVICE_STATE_LOST) {
        gCore.updateFlags |= DEVICE_LOST;
    } else if (state == component::DEVICE_STATE_RESETTABLE) {
        component::ResetDevice();
        gCore.updateFlags |= DEVICE_RESET;
    }
}

// The display counter moves only when the pointer crosses the client area's edge.
void FollowCursor(const HWND render) {
    bool hideOverClient = false;
    GetBoolParam(PR_HIDE_CURSOR, &hideOverClient);
    if (!hideOverClient) {
        return;
    }
    const bool over = IsCursorOverClient(render);
    if (over && gCore.cursorShown) {
        ShowCursor(FALSE);
        gCore.cursorShown = false;
    } else if (!over && !gCore.cursorShown) {
        ShowCursor(TRUE);
        gCore.cursorShown = true;
    }
}

} // namespace

int GetMajorVersion() {
    return 0;
}
int GetMinorVersion() {
    return 1416;
}
const char* GetBuildName() {
    return "debugopt";
}

bool PreInit(const HINSTANCE instance, const char* const commandLine, const void* const stackAddress) {
    gCore.stackAddress = reinterpret_cast<std::uintptr_t>(stackAddress);
    const DWORD length = GetCurrentDirectoryA(kDirectoryBSize, gCore.currentDirectory);
    if (length == 0 || length >= kDirectoryBSize) {
        gCore.currentDirectory[0] = '\0';
    }
    tscore_Param_Init();
    SetStringParam(PR_COMMAND_LINE, commandLine != nullptr ? commandLine : "");
    SetStringParam(PR_CURRENT_DIRECTORY, gCore.currentDirectory);
    SetPointerParam(PR_INSTANCE, reinterpret_cast<std::uintptr_t>(instance));
    SetPointerParam(PR_WINDOW_PROC, reinterpret_cast<std::uintptr_t>(&WindowProc));
    gCore.preInitialised = true;
    return true;
}

bool Init() {
    if (gCore.initialised) {
        return true;
    }
    gCore.startFailed = !Start();
    return !gCore.startFailed;
}

std::uint32_t Update() {
    gCore.updateFlags = 0;
    const HWND render = RenderWindow();
    bool pump = false;
    GetBoolParam(PR_MESSAGE_PUMP, &pump);
    if (render != nullptr && pump) {
        PumpMessages();
        if (IsWindow(render)) {
            FollowExposure(render);
        }
    }
    FollowDeviceState();
    component::UpdateAll();
    FollowCursor(render);
    return gCore.updateFlags;
}

void Shutdown() {
    if (!gCore.initialised) {
        return;
    }
    component::ShutAll();
    PostQuitMessage(0);
    gCore.platformRunning = false;
    gCore.initialised = false;
}

void Exit(const int exitCode) {
    Report(REPORT_MESSAGE, "\n\n\n** SYSTEM ABORTED **\n\n\n", kSourceName, "ts::core::Exit", 448);
    Shutdown();
    std::fflush(nullptr);
    _exit(exitCode);
}

bool IsCloseRequested() {
    return gCore.closeRequested;
}

bool IsQuitRequested() {
    return gCore.quitRequested;
}

bool IsPlatformRunning() {
    return gCore.platformRunning;
}

LRESULT WindowProc(const HWND window, const UINT message, const WPARAM wParam, const LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
    case WM_QUIT:
        gCore.updateFlags |= QUIT;
        gCore.quitRequested = true;
        return 0;
    case WM_CLOSE:
        gCore.updateFlags |= CLOSE;
        gCore.closeRequested = true;
        return 0;
    case WM_SETFOCUS:
        gCore.updateFlags |= FOCUS_GAINED;
        break;
    case WM_KILLFOCUS:
        gCore.updateFlags |= FOCUS_LOST;
        break;
    case WM_ACTIVATE: {
        bool fullScreen = false;
        GetBoolParam(PR_FULL_SCREEN, &fullScreen);
        if (fullScreen) {
            ShowWindow(window, LOWORD(wParam) != WA_INACTIVE ? SW_SHOWNORMAL : SW_MINIMIZE);
        }
        break;
    }
    case WM_SYSCOMMAND: {
        bool allowScreenSaver = false;
        GetBoolParam(PR_ALLOW_SCREEN_SAVER, &allowScreenSaver);
        if ((wParam & SC_MASK) == SC_SCREENSAVE && !allowScreenSaver) {
            return 1;
        }
        break;
    }
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int RunExitCode() {
    return gCore.startFailed ? EXIT_CODE_FAULT : EXIT_CODE_SUCCESS;
}

void ResetRun() {
    Shutdown();
    gCore = kFreshCore;
}

} // namespace ts::core
