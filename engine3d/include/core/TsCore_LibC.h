#pragma once
// The engine's runtime library layer: memory and string functions, number parsing, wildcard
// matching, the debug console and the random generator, with the layer's start-up.

#include "TsLibC_Atof.h"
#include "TsLibC_ByteOrder.h"
#include "TsLibC_Memory.h"
#include "TsLibC_Printf.h"
#include "TsLibC_Random.h"
#include "TsLibC_String.h"
#include "TsLibC_Wildcard.h"

namespace ts::libc {

// Does nothing; the vertex-declaration code calls it where other platforms have work to do.
void NoOp();

} // namespace ts::libc

// Starts the layer's packer; false, after an error report, when it cannot start.
bool tscore_Libc_Init();
