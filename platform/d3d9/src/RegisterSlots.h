#pragma once
// The vertex stage reads its registers from one of several slots of a uniform block, the slot a
// draw names: a draw made after new registers names a new slot instead of waiting for them to be
// uploaded. Each slot is laid out as the block the compiler declared, so the stage's code reads
// its constants as written. Without the driver's draw parameters every draw reads slot 0.

#include "GlFunctions.h"

#include <string>

namespace d3d9 {

// The registers of a window of slots: a uniform block of 64 KiB, the most drivers offer.
constexpr GLuint kSlotWindowRegisters = 4096;

// Rewrites the block `ts_VertexConstants { ... } ts_vc;` of vertex stage GLSL into `*slots` slots
// of its members, as many as a window holds when `fromDraw`, one otherwise, `ts_vc` naming slot
// `ts_RegisterSlot`; a text without the block is left as it is. False, leaving the text alone,
// when the block cannot be read or its matrices mix row and column order.
bool MakeRegisterSlots(std::string& glsl, bool fromDraw, GLuint* slots);

// The lines that define `ts_RegisterSlot`, after the text's #version line: the draw's base
// instance when `fromDraw`, 0 otherwise.
const std::string& RegisterSlotGlsl(bool fromDraw);

} // namespace d3d9
