#pragma once
// For tests: the last frame the match floor drew.

#include "glfloor/MatchFloor.h"

#include <cstdint>
#include <vector>

// RGBA bytes, the top row first; empty before Create.
std::vector<std::uint32_t> ReadMatchFloorFrame(const MatchFloor& floor);
