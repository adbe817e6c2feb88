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
// Told once around each reset of the graphics device, from inside Update: before, at the first
// engine update that finds the device lost, so that what holds device data lets it go; after, at
// the engine update that resets it, so that it is made again before the next frame draws. A loss
// reported over several updates calls before once; a reset tried again after a failure calls
// after no more. A device that needs a reset without having been found lost gets both at once,
// and one that comes back without a reset gets after when it draws again. Either may be null.
void SetDeviceResetHooks(void (*inBefore)(), void (*inAfter)());
// Stops what Init started, in reverse order; nothing when nothing is started.
void Shutdown();
// Shutdown, then the engine core's exit (an ordered end, exit code 0).
[[noreturn]] void Exit();
// The engine's command line; null when the parameter is not set.
const char* GetCommandLine();
// The engine clock, in seconds.
float GetTime();

} // namespace rh::core
