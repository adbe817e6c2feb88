#pragma once
// What the application side calls of the scene layer: its start, its update once per main-loop
// turn, the colour the frame is cleared to, the world shown, and the render of that world into
// the display's open frame.

#include <cstdint>

class RhWorld;

namespace rh::frame {

// Starts the scene core (not full screen), then makes the frame-clear object. False, with nothing
// made, when the scene core could not start (it reported which service failed).
bool Init();
// Drops the current world and the frame-clear object.
void Shutdown();
// The scene core's update: false once the program must quit.
bool Update();
// Components 0..255, kept as 0xRRGGBB00.
void SetClearColor(std::uint32_t inRed, std::uint32_t inGreen, std::uint32_t inBlue);
// Opens a display frame, clears it and queues the current world seen through its camera at the
// absolute time t. The caller ends and presents the frame; the frame time is not used.
void Render(float inT, float inFrameTime);
// Holds a reference of the world while it is current; null shows nothing but the clear.
void SetWorld(RhWorld* inWorld);
// No reference added.
RhWorld* GetWorld();

} // namespace rh::frame
