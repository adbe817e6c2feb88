#pragma once
// The vertex streams a draw can read from.

#include "d3d9/Types.h"

namespace d3d9 {

constexpr UINT kStreams = 8;

} // namespace d3d9
