#pragma once
// The system's events, taken from SDL and turned into window messages.

namespace win32 {

// Moves the pending system events into the message queue, as far as it has room; the rest wait
// in SDL's queue for the next peek.
void PumpSystemEvents();
void AllowScreenSaver(bool allowed);
// Whether the program is asked to end: a quit request (a termination signal) or a close of one of
// its windows waits, in SDL's queue or in the message queue. Signals SDL has caught are taken in
// first, and SDL's input events, which translation drops, are dropped; the requests stay queued
// for the program's own loop.
bool IsTerminationRequested();

} // namespace win32
