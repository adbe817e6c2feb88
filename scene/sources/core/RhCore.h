#pragma once
// The scene layer's entry into the engine: starts every engine service the scene layer needs in
// one fixed order, pumps them once per frame and stops them in reverse order. The frame
// interface is its only caller.

namespace rh::core {

// Starts the engine core, the optional network file device "nafs", the resource, display and
// sound managers, the profiling link, input and the pads. A required service that fails is
// reported by name; everything started before it is then stopped again, in reverse order, so the
// program can end cleanly. False on any failure.
bool Init(bool inFullscreen);
// One frame of engine services. While the main window is hidden it keeps pumping the engine
// (sleeping between turns, sound kept fed) until the window shows again. False once the engine
// was asked to quit or to close.
bool Update();
// Stops what Init started, in reverse order; nothing when nothing is started.
void Shutdown();
// Shutdown, then the engine core's exit (an ordered end, exit code 0).
[[noreturn]] void Exit();
// The engine's command line; null when the parameter is not set.
const char* GetCommandLine();
// The engine clock, in seconds.
float GetTime();

} // namespace rh::core
