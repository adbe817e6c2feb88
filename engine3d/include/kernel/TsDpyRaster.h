#pragma once
// The display rasters a display context can target; the display manager maps each to a raster of
// the hardware layer.

#include <cstdint>

enum DpyRaster : std::uint8_t {
    DPYR_NULL = 0, // nothing is queued under this target
    DPYR_IN_FRAME = 1,
    DPYR_OFF_FRAME_C16 = 2,
    DPYR_OFF_FRAME_C32H = 3,
    DPYR_OFF_FRAME_C32V = 4,
    DPYR_OFF_FRAME_C16Z16H = 5,
    DPYR_OFF_FRAME_C16Z16V = 6,
    DPYR_OFF_FRAME_C32Z32 = 7,
};

inline constexpr int DPYR_NB = 8;
