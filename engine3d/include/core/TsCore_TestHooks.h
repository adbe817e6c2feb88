#pragma once
// What tests need of the core and a program never does: a test's suite shares its process.

namespace ts::core {

// Shuts the engine down if it runs, then forgets what the run left (pre-init, a failed start, the
// close and quit requests, what it knew of the window's exposure and of the cursor), as a new
// process would start.
void ResetRun();

} // namespace ts::core
