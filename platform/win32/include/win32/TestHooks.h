#pragma once
// Injection points for tests: the engine's code runs unchanged while a test sees what it
// printed, answers its message boxes and drives its clock.

#include "Types.h"

namespace win32 {

using DebugOutputSink = void (*)(void* context, const char* text);
using MessageBoxResponder = int (*)(void* context, const char* text, const char* caption, UINT type);
using PerformanceCounterSource = LONGLONG (*)(void* context);

// Each setter replaces the previous hook; a null function restores the normal behaviour.
void SetDebugOutputSink(DebugOutputSink sink, void* context);
void SetMessageBoxResponder(MessageBoxResponder responder, void* context);
// The command (program and leading arguments, null-terminated, kept by pointer) that shows the
// boxes in a process of its own in place of the layer's helper, non-interactive runs included. A
// responder still comes first.
void SetMessageBoxHelper(const char* const* command);
// The source's values are counts at a frequency of 1e9 per second.
void SetPerformanceCounterSource(PerformanceCounterSource source, void* context);

// True when message boxes can be shown to a person.
bool IsInteractive();

} // namespace win32
