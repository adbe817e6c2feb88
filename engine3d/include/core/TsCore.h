#pragma once
// Engine start-up, per-frame update and shutdown, with the main window.
// The program's entry point is GameMain; the engine owns the process entry (WinMain) and starts in
// two steps: PreInit fills the parameter table, then Init (called by the program) opens the main
// window and starts the components.

#include "win32/Types.h"

#include <cstdint>

namespace ts::core {

enum ExitCode : int {
    EXIT_CODE_SUCCESS = 0,
    // The process ends because of a fault (an assertion answered with exit, a failed start).
    EXIT_CODE_FAULT = 3,
};

// Bits of the word Update returns; each says what happened during that one call.
enum UpdateFlags : std::uint32_t {
    QUIT = 0x01,  // the main window was destroyed or asked to quit
    CLOSE = 0x02, // the main window's close box was used; the window stays
    FOCUS_LOST = 0x04,
    FOCUS_GAINED = 0x08,
    HIDDEN = 0x10,       // the render window stopped being exposed
    EXPOSED = 0x20,      // the render window became exposed again
    DEVICE_LOST = 0x40,  // the graphics device is lost and cannot be reset yet
    DEVICE_RESET = 0x80, // the graphics device was reset during this update
};

int GetMajorVersion();
int GetMinorVersion();
const char* GetBuildName();

// Records the stack address (upper bound of call-stack walks), resets the parameter table to its
// defaults and stores the command line, current directory, instance and window procedure in it.
bool PreInit(HINSTANCE instance, const char* commandLine, const void* stackAddress);
// Starts the engine once: the main window (unless the program set parameter 56), then the
// components. False when pre-init was skipped or the window cannot be made. A component that fails
// to start is logged and the start goes on.
bool Init();
// One engine step: window messages, exposure of the render window, graphics device state, the
// components, the system cursor. Never waits.
std::uint32_t Update();
// Stops the components in order and posts the quit message; nothing when not started.
void Shutdown();
// Reports the abort, shuts the engine down and ends the process with the given code. The program's
// destructors do not run.
[[noreturn]] void Exit(int exitCode);
// True from the first close request of the main window on.
bool IsCloseRequested();
// True from the first quit of the main window on, so a wait that sees QUIT in one update cannot
// hide it from the main loop.
bool IsQuitRequested();
// True from the start of Init, even one that fails, to the end of a Shutdown.
bool IsPlatformRunning();
LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace ts::core

// The process entry: pre-init, GameMain, shutdown; then, when the engine could not start, Exit
// with EXIT_CODE_FAULT, and otherwise an ordinary exit with EXIT_CODE_SUCCESS. Never returns.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);

// The program's entry point, defined by the program; WinMain calls it after pre-init.
void GameMain();
