#pragma once
// What the application side calls of the scene layer: its start, its update once per main-loop
// turn and the colour the frame is cleared to.

#include <cstdint>

namespace rh::frame {

// Starts the scene core (not full screen), then makes the frame-clear object. False, with nothing
// made, when the scene core could not start (it reported which service failed).
bool Init();
// Drops the frame-clear object.
void Shutdown();
// The scene core's update: false once the program must quit.
bool Update();
// Components 0..255, kept as 0xRRGGBB00.
void SetClearColor(std::uint32_t inRed, std::uint32_t inGreen, std::uint32_t inBlue);

} // namespace rh::frame
